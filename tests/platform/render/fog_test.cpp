// Fog on the per-vertex lit program, drawn in a real window. Small triangles are fogged and
// encoded per vertex; one huge triangle through the fog must be fogged per pixel instead, or it
// would come out the colour of its far corners. Needs an X server.
#include <gtest/gtest.h>

#include <cmath>

#include "content/textures/GeneratedTextures.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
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

constexpr float kLength = 300.0f;

// A textured ground strip along +z into the fog: 5 m rows, or one quad for the whole of it.
std::shared_ptr<const pf::Mesh> Ground(bool rows) {
    return zxtest::GroundStrip(kLength, rows ? 5.0f : kLength, rows ? "Rows" : "Slab");
}

class FoggedDrawing : public zxtest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        pf::QualitySettings::SetQualityLevel(1); // lit per vertex
    }
};

TEST_F(FoggedDrawing, AHugeTriangleIsFoggedAsSmallOnesAre) {
    pf::MeshRenderer* ground = nullptr;
    LoadScene([&](pf::Scene& s) {
        pf::RenderSettings::Reset();
        pf::RenderSettings::State& rs = pf::RenderSettings::Get();
        rs.fog = true;
        rs.fogMode = pf::RenderSettings::FogMode::Linear;
        rs.fogColor = Color::Hex(0xC4D9EC);
        rs.fogStartDistance = 10.0f;
        rs.fogEndDistance = 100.0f;
        AddMainCamera(s, {0, 2.5f, -2}, Quaternion::Euler(8, 0, 0));
        auto* sun = s.CreateObject("Sun")->AddComponent<pf::Light>();
        sun->gameObject()->SetRotation(Quaternion::Euler(50, 30, 0));
        ground = s.CreateObject("Ground")->AddComponent<pf::MeshRenderer>();
        ground->material = pf::Material(pf::Material::Kind::Opaque, Color(0.6f, 0.6f, 0.6f));
        ground->material.smoothness = 0.0f; // no highlight, which per vertex needs small triangles too
        // The asphalt's texels without its grain mark, which would have them drawn as their mean.
        auto texture = std::make_shared<pf::Texture>(*zx::MakeAsphaltTexture());
        texture->grain = false;
        ground->material.mainTexture = texture;
        ground->mesh = Ground(true);
    });
    const Frame rows = Draw("fog_rows");
    ground->mesh = Ground(false);
    const Frame slab = Draw("fog_slab");
    ASSERT_EQ(rows.px.size(), slab.px.size());
    ASSERT_FALSE(rows.px.empty());
    const int w = rows.w, h = rows.h;
    // The fog is there: the ground near the bottom is far darker than where it meets the fog.
    int lowest = 255, highest = 0;
    for (int y = 0; y < h; ++y) {
        if (rows.at(w / 2, y, 2) == 0) continue; // the black above the ground's far end
        lowest = std::min(lowest, rows.at(w / 2, y, 1));
        highest = std::max(highest, rows.at(w / 2, y, 1));
    }
    EXPECT_GT(highest - lowest, 120);
    // The texture is there: neighbours near the camera differ.
    int grain = 0;
    for (int x = w / 4; x < 3 * w / 4; ++x)
        grain = std::max(grain, std::abs(rows.at(x, h - 10, 1) - rows.at(x + 1, h - 10, 1)));
    EXPECT_GT(grain, 3);

    // And the one huge quad looks like the rows, to a few levels of the straight lines between
    // vertices: fogged per vertex it would be the fog colour all over.
    int worst = 0;
    double sum = 0.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(rows.at(x, y, c) - slab.at(x, y, c));
                worst = std::max(worst, d);
                sum += d;
            }
    EXPECT_LE(worst, 8);
    EXPECT_LT(sum / (double(w) * double(h) * 3.0), 1.0);
}

// The per-pixel-fog programs are let go some seconds into a scene that does not draw with them, and
// linked again, drawing the same picture, when a scene needs them once more.
TEST_F(FoggedDrawing, ProgramsANewSceneDoesNotDrawWithAreLetGoAndComeBackWhenNeeded) {
    auto build = [&](bool slab) {
        return [this, slab](pf::Scene& s) {
            pf::RenderSettings::Reset();
            pf::RenderSettings::State& rs = pf::RenderSettings::Get();
            rs.fog = true;
            rs.fogMode = pf::RenderSettings::FogMode::Linear;
            rs.fogStartDistance = 10.0f;
            rs.fogEndDistance = 100.0f;
            AddMainCamera(s, {0, 2.5f, -2}, Quaternion::Euler(8, 0, 0));
            auto* ground = s.CreateObject("Ground")->AddComponent<pf::MeshRenderer>();
            ground->material = pf::Material(pf::Material::Kind::Opaque, Color(0.6f, 0.6f, 0.6f));
            ground->mesh = Ground(!slab);
        };
    };
    auto linked = [] { return pf::CurrentRenderStats() ? pf::CurrentRenderStats()->litPrograms : -1; };
    LoadScene(build(true), "Slab");
    const Frame before = Draw("slab_before");
    const int withPixelFog = linked();
    LoadScene(build(false), "Rows");
    StepFrames(10);
    EXPECT_EQ(linked(), withPixelFog - 2) << "the per-pixel-fog pair goes with the scene that drew with it";
    StepFrames(600);
    EXPECT_EQ(linked(), withPixelFog - 2) << "and the pair the new scene draws with stays";
    LoadScene(build(true), "Slab again");
    const Frame after = Draw("slab_after");
    EXPECT_EQ(linked(), withPixelFog);
    EXPECT_EQ(after.px, before.px);
}

TEST(FogSlope, IsTheSteepestRiseOfTheFogFactor) {
    using Mode = pf::RenderSettings::FogMode;
    struct Case {
        const char* what;
        Mode mode;
        float start, end, density;
    };
    const Case cases[] = {
        {"linear", Mode::Linear, 45.0f, 340.0f, 0.0f},
        {"exponential", Mode::Exponential, 0.0f, 0.0f, 0.02f},
        {"exponential squared", Mode::ExponentialSquared, 0.0f, 0.0f, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pf::RenderSettings::Reset();
        pf::RenderSettings::State& rs = pf::RenderSettings::Get();
        rs.fog = true;
        rs.fogMode = c.mode;
        rs.fogStartDistance = c.start;
        rs.fogEndDistance = c.end;
        rs.fogDensity = c.density;
        float steepest = 0.0f;
        for (float d = 0.0f; d < 1000.0f; d += 0.25f)
            steepest = std::max(
                steepest,
                (pf::RenderSettings::FogAmount(d + 0.25f) - pf::RenderSettings::FogAmount(d)) / 0.25f);
        EXPECT_NEAR(pf::RenderSettings::MaxFogSlope(), steepest, steepest * 0.01f);
    }
    pf::RenderSettings::Get().fog = false;
    EXPECT_EQ(pf::RenderSettings::MaxFogSlope(), 0.0f);
    pf::RenderSettings::Reset();
}

} // namespace
