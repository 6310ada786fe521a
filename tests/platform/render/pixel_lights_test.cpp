// Lights lit per pixel, drawn in a real window: each object is drawn with only the lights that
// reach it packed into its program's first slots. An object must show its own lights and none
// of the ones packed for the object drawn before it. Needs an X server.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "support/WindowFixture.h"

namespace {

using pf::Color;
using pf::Quaternion;
using pf::Vector3;

class PixelLights : public zxtest::WindowFixture {
protected:
    void TearDown() override {
        pf::QualitySettings::SetQualityLevel(1);
        WindowFixture::TearDown();
    }
};

std::shared_ptr<const pf::Mesh> Plate(float x0, float x1, const char* name) {
    zx::MeshBuilder b;
    b.Quad({x0, 0, 2}, {x1, 0, 2}, {x1, 0, 6}, {x0, 0, 6});
    return b.Build(name);
}

TEST_F(PixelLights, EachObjectShowsOnlyTheLightsThatReachIt) {
    pf::QualitySettings::SetQualityLevel(2); // lit per pixel, several lights to a program
    LoadScene([](pf::Scene& s) {
        pf::RenderSettings::Reset();
        pf::RenderSettings::Get().ambientIntensity = 0.0f;
        AddMainCamera(s, {0, 9, -3}, Quaternion::Euler(60, 0, 0));
        auto* moon = s.CreateObject("Moon")->AddComponent<pf::Light>();
        moon->intensity = 0.0f;
        auto lamp = [&](const char* name, const Vector3& at, const Color& c, float range) {
            auto* l = s.CreateObject(name)->AddComponent<pf::Light>();
            l->type = pf::Light::Type::Point;
            l->color = c;
            l->intensity = 3.0f;
            l->range = range;
            l->gameObject()->SetPosition(at);
        };
        // Red reaches the left plate only, green the right one only, blue both.
        lamp("Red", {-4, 1, 4}, Color(1, 0, 0), 2.8f);
        lamp("Green", {4, 1, 4}, Color(0, 1, 0), 2.8f);
        lamp("Blue", {0, 1, 4}, Color(0, 0, 1), 5.5f);
        for (int side = 0; side < 2; ++side) {
            auto* r = s.CreateObject(side ? "Right" : "Left")->AddComponent<pf::MeshRenderer>();
            r->material = pf::Material(pf::Material::Kind::Opaque, Color(0.8f, 0.8f, 0.8f));
            r->material.smoothness = 0.0f;
            r->mesh = side ? Plate(1.5f, 5.5f, "plate-right") : Plate(-5.5f, -1.5f, "plate-left");
        }
    });
    const Frame f = Draw("pixel_lights");
    ASSERT_FALSE(f.px.empty());
    ASSERT_EQ(pf::CurrentRenderStats()->pixelLights, 3);
    // The brightest of each channel in either half of the picture.
    int most[2][3] = {};
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x)
            for (int c = 0; c < 3; ++c) {
                int& m = most[x < f.w / 2 ? 0 : 1][c];
                m = std::max(m, f.at(x, y, c));
            }
    EXPECT_GT(most[0][0], 80) << "red on the left plate";
    EXPECT_LT(most[0][1], 12) << "no green on the left plate";
    EXPECT_GT(most[1][1], 80) << "green on the right plate";
    EXPECT_LT(most[1][0], 12) << "no red on the right plate";
    EXPECT_GT(most[0][2], 40) << "blue on both";
    EXPECT_GT(most[1][2], 40) << "blue on both";
}

// A small light over a big plate: on a software rasteriser the plate is drawn with the light only
// in the rectangle the light reaches, and without it around that. The pieces must meet with no
// gap and no seam: away from the light the plate is one flat colour.
TEST_F(PixelLights, APlateDrawnAroundItsLightHasNoGapNorSeam) {
    pf::QualitySettings::SetQualityLevel(2);
    LoadScene([](pf::Scene& s) {
        pf::RenderSettings::Reset();
        pf::RenderSettings::Get().fog = false;
        AddMainCamera(s, {0, 12, 10}, Quaternion::Euler(90, 0, 0)); // straight down
        auto* moon = s.CreateObject("Moon")->AddComponent<pf::Light>();
        moon->intensity = 0.4f;
        moon->gameObject()->SetRotation(Quaternion::Euler(90, 0, 0));
        auto* l = s.CreateObject("Neon")->AddComponent<pf::Light>();
        l->type = pf::Light::Type::Point;
        l->color = Color(0.2f, 0.4f, 1.0f);
        l->intensity = 3.0f;
        l->range = 2.0f;
        l->gameObject()->SetPosition({1, 0.5f, 10});
        auto* r = s.CreateObject("Plate")->AddComponent<pf::MeshRenderer>();
        r->material = pf::Material(pf::Material::Kind::Opaque, Color(0.6f, 0.6f, 0.6f));
        r->material.smoothness = 0.0f;
        zx::MeshBuilder b;
        b.Quad({-30, 0, -20}, {30, 0, -20}, {30, 0, 40}, {-30, 0, 40});
        r->mesh = b.Build("big-plate");
    });
    const Frame f = Draw("pixel_lights_split");
    ASSERT_FALSE(f.px.empty());
    const pf::RenderStats* stats = pf::CurrentRenderStats();
    ASSERT_TRUE(stats);
    if (!stats->software) GTEST_SKIP() << "the split is a software rasteriser's";
    EXPECT_GT(stats->drawCalls, 1) << "drawn in pieces";
    const int flat = f.at(4, 4, 2); // a corner, far from the light
    int lit = 0, off = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const int v = f.at(x, y, 2);
            if (v > flat + 30)
                ++lit;
            else if (std::abs(v - flat) > 1 && std::abs(x - f.w / 2 - 13) > 60)
                ++off;
        }
    EXPECT_GT(flat, 5);
    EXPECT_GT(lit, 50) << "the light shows";
    EXPECT_EQ(off, 0) << "pixels away from the light that differ from the plate's flat colour";
}

// A dim sun (the moon) casts its faint, soft shadows from a map of half the texels per side.
TEST(ShadowMapSize, ADimSunTakesHalfTheMap) {
    const pf::QualitySettings::Level& high = pf::QualitySettings::level(2);
    const pf::QualitySettings::Level& ultra = pf::QualitySettings::level(3);
    EXPECT_EQ(pf::QualitySettings::ShadowMapSize(high, 1.35f), high.shadowMapSize);
    EXPECT_EQ(pf::QualitySettings::ShadowMapSize(high, pf::QualitySettings::kDimSunLight),
              high.shadowMapSize);
    EXPECT_EQ(pf::QualitySettings::ShadowMapSize(high, 0.3f), high.shadowMapSize / 2);
    EXPECT_EQ(pf::QualitySettings::ShadowMapSize(ultra, 0.0f), ultra.shadowMapSize / 2);
    pf::QualitySettings::Level small = high;
    small.shadowMapSize = 256;
    EXPECT_EQ(pf::QualitySettings::ShadowMapSize(small, 0.1f), 256) << "never below 256";
}

} // namespace
