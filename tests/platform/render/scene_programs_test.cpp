// The sky's and the halos' programs are linked when a scene first draws them and let go at a
// switch to a scene that has neither; a scene that draws them again gets the same picture. Needs
// an X server.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Halo.h"
#include "platform/render/Light.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "support/WindowFixture.h"

namespace {

using pf::Color;
using pf::Quaternion;

class ScenePrograms : public zxtest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        pf::QualitySettings::SetQualityLevel(1);
    }
    // Looking at the sun low over the horizon, with a lamp's halo before it.
    static void SkyAndHalo(pf::Scene& s) {
        pf::RenderSettings::Reset();
        pf::Camera* cam = AddMainCamera(s, {0, 1, 0}, Quaternion::Euler(-5, 0, 0));
        cam->clearFlags = pf::Camera::ClearFlags::Skybox;
        auto* sun = s.CreateObject("Sun")->AddComponent<pf::Light>();
        sun->gameObject()->SetRotation(Quaternion::Euler(5, 180, 0)); // shining towards the camera
        auto* halo = s.CreateObject("Lamp")->AddComponent<pf::Halo>();
        halo->gameObject()->SetPosition({-2, 1, 8});
        halo->color = Color(1.0f, 0.2f, 0.2f, 1.0f);
    }
};

TEST_F(ScenePrograms, SkyAndHalosComeBackAfterASceneWithout) {
    LoadScene(SkyAndHalo, "Sky");
    const Frame before = Draw("sky_before");
    ASSERT_FALSE(before.px.empty());
    const int w = before.w, h = before.h;
    EXPECT_GT(before.at(w / 2, h / 4, 2), 40) << "the sky is drawn";
    LoadScene([](pf::Scene& s) { AddMainCamera(s, {0, 1, 0}, Quaternion::Euler(0, 0, 0)); }, "Black");
    const Frame black = Draw("sky_black");
    EXPECT_EQ(black.at(w / 2, h / 4, 2), 0);
    LoadScene(SkyAndHalo, "Sky again");
    const Frame after = Draw("sky_after");
    ASSERT_EQ(after.px.size(), before.px.size());
    EXPECT_EQ(after.px, before.px);
}

} // namespace
