// Which objects the sun's shadow map draws: only those whose shadow can fall into the view. The
// sweep that decides it must hold a caster's whole shadow, or a pole beside the road would lose
// its shadow on the road as soon as the pole itself leaves the screen.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "support/WindowFixture.h"

namespace {

using pf::Bounds;
using pf::Color;
using pf::Quaternion;
using pf::Vector3;

TEST(ShadowSweep, HoldsTheBoxAndItsShadowDownToTheFloor) {
    const Bounds pole({0, 5, 0}, {1, 10, 1}); // x, z in [-0.5, 0.5], y in [0, 10]
    struct Case {
        const char* what;
        Vector3 light;
        float floorY, longest;
        Vector3 min, max;
    } cases[] = {
        // The box moves whole by its top's way down: what it holds below the floor does no harm.
        {"straight down, standing on the floor",
         {0, -1, 0},
         0.0f,
         100.0f,
         {-0.5f, -10, -0.5f},
         {0.5f, 10, 0.5f}},
        {"straight down onto a lower floor",
         {0, -1, 0},
         -4.0f,
         100.0f,
         {-0.5f, -14, -0.5f},
         {0.5f, 10, 0.5f}},
        // At 45 degrees the top's shadow lands 10 m along +z; the direction need not be unit.
        {"slanted", {0, -2, 2}, 0.0f, 100.0f, {-0.5f, -10, -0.5f}, {0.5f, 10, 10.5f}},
        {"slanted, cut at the longest",
         {0, -1, 1},
         0.0f,
         2.0f * 1.41421356f,
         {-0.5f, -2, -0.5f},
         {0.5f, 10, 2.5f}},
        {"along the horizon, only the longest", {1, 0, 0}, 0.0f, 30.0f, {-0.5f, 0, -0.5f}, {30.5f, 10, 0.5f}},
        {"from below, only the longest", {0, 1, 0}, 0.0f, 5.0f, {-0.5f, 0, -0.5f}, {0.5f, 15, 0.5f}},
    };
    for (const Case& c : cases) {
        const Bounds b = pf::ShadowSweep(pole, c.light, c.floorY, c.longest);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b.Min()[k], c.min[k], 1e-3f) << c.what << ", axis " << k;
            EXPECT_NEAR(b.Max()[k], c.max[k], 1e-3f) << c.what << ", axis " << k;
        }
    }
    const Bounds same = pf::ShadowSweep(pole, {0, 0, 0}, 0.0f, 100.0f);
    EXPECT_EQ(same.Min(), pole.Min()) << "no direction: the box alone";
    EXPECT_EQ(same.Max(), pole.Max());
}

class ShadowCasters : public zxtest::WindowFixture {
protected:
    void TearDown() override {
        pf::QualitySettings::SetQualityLevel(1);
        WindowFixture::TearDown();
    }

    // A grey plate seen from straight above, a sun slanting along +z at 45 degrees, and tall
    // boxes where `poles` puts them (their foot's centre).
    static void Build(pf::Scene& s, std::initializer_list<Vector3> poles) {
        pf::RenderSettings::Reset();
        pf::RenderSettings::Get().fog = false;
        AddMainCamera(s, {0, 12, 10}, Quaternion::Euler(90, 0, 0));
        auto* sun = s.CreateObject("Sun")->AddComponent<pf::Light>();
        sun->intensity = 1.2f;
        sun->shadows = pf::Light::Shadows::Hard;
        sun->gameObject()->SetRotation(Quaternion::Euler(45, 0, 0));
        auto* plate = s.CreateObject("Plate")->AddComponent<pf::MeshRenderer>();
        plate->material = pf::Material(pf::Material::Kind::Opaque, Color(0.7f, 0.7f, 0.7f));
        plate->material.smoothness = 0.0f;
        plate->castShadows = false;
        zx::MeshBuilder b;
        b.Quad({-30, 0, -20}, {30, 0, -20}, {30, 0, 40}, {-30, 0, 40});
        plate->mesh = b.Build("shadow-plate");
        int n = 0;
        for (const Vector3& at : poles) {
            auto* r = s.CreateObject("Pole " + std::to_string(n++))->AddComponent<pf::MeshRenderer>();
            r->material = pf::Material(pf::Material::Kind::Opaque, Color(0.5f, 0.5f, 0.5f));
            zx::MeshBuilder pole;
            pole.Box({0, 5, 0}, {1.5f, 10, 1.5f});
            r->mesh = pole.Build("shadow-pole");
            r->gameObject()->SetPosition(at);
        }
    }
};

TEST_F(ShadowCasters, AnUnseenPoleCastsOntoTheViewAndOneWhoseShadowMissesItIsNotDrawn) {
    pf::QualitySettings::SetQualityLevel(3);
    // The view spans about z 3..17: a pole at z -2 is off screen, its shadow runs to z 8.
    LoadScene([](pf::Scene& s) { Build(s, {{0, 0, -2}}); });
    const Frame one = Draw("shadow_unseen_pole");
    ASSERT_FALSE(one.px.empty());
    ASSERT_TRUE(pf::CurrentRenderStats() && pf::CurrentRenderStats()->shadows);
    // Rows from the top run along -z: the bottom of the picture is the near end, z about 3.
    const int shade = one.at(one.w / 2, one.h - 12, 1), lit = one.at(one.w / 8, one.h - 12, 1);
    EXPECT_GT(lit, shade + 25) << "the unseen pole's shadow lies across the plate";

    // Far to the side, a second pole and its shadow are both out of view: one draw fewer than
    // the map would otherwise take, and the same picture.
    LoadScene([](pf::Scene& s) { Build(s, {{0, 0, -2}, {30, 0, -2}}); });
    const Frame two = Draw("shadow_side_pole");
    ASSERT_FALSE(two.px.empty());
    EXPECT_EQ(two.draws, one.draws) << "the side pole is not drawn into the map";
    EXPECT_EQ(two.at(two.w / 2, two.h - 12, 1), shade);
}

} // namespace
