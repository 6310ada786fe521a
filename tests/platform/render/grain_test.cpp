// A texture marked as only grain, drawn in a real window: a software rasteriser lighting per vertex
// draws its mean colour and skips the texel fetches; lit per pixel it draws the texels. Needs an X
// server.
#include <gtest/gtest.h>

#include <cmath>

#include "content/textures/GeneratedTextures.h"
#include "platform/core/GameObject.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderCommands.h"
#include "platform/render/RenderSettings.h"
#include "support/WindowFixture.h"

namespace {

using pf::Color;
using pf::Quaternion;

class GrainDrawing : public zxtest::WindowFixture {
protected:
    void TearDown() override {
        pf::QualitySettings::SetQualityLevel(1);
        WindowFixture::TearDown();
    }

    /// A flat, unfogged strip of asphalt seen from above its near end, the texture marked as
    /// grain or not.
    void Build(bool grain) {
        LoadScene([grain](pf::Scene& s) {
            pf::RenderSettings::Reset();
            AddMainCamera(s, {0, 2.5f, -2}, Quaternion::Euler(30, 0, 0));
            auto* sun = s.CreateObject("Sun")->AddComponent<pf::Light>();
            sun->gameObject()->SetRotation(Quaternion::Euler(50, 30, 0));
            auto* ground = s.CreateObject("Ground")->AddComponent<pf::MeshRenderer>();
            ground->material = pf::Material(pf::Material::Kind::Opaque, Color(0.9f, 0.9f, 0.9f));
            ground->material.smoothness = 0.0f;
            auto texture = std::make_shared<pf::Texture>(*zx::MakeAsphaltTexture());
            texture->grain = grain;
            ground->material.mainTexture = texture;
            ground->mesh = zxtest::GroundStrip(40.0f, 5.0f, "Strip");
        });
    }

    /// The largest step between neighbours, and the mean, of the green channel in a band of rows
    /// near the bottom of the frame.
    static void Band(const Frame& f, int& step, double& mean) {
        step = 0;
        double sum = 0.0;
        int n = 0;
        for (int y = f.h - 40; y < f.h - 10; ++y)
            for (int x = f.w / 4; x < 3 * f.w / 4; ++x) {
                step = std::max(step, std::abs(f.at(x, y, 1) - f.at(x + 1, y, 1)));
                sum += f.at(x, y, 1);
                ++n;
            }
        mean = sum / double(n);
    }
};

TEST_F(GrainDrawing, IsItsMeanColourLitPerVertexOnASoftwareRasteriserAndItsTexelsLitPerPixel) {
    Build(false);
    const Frame textured = Draw("grain_textured");
    if (!pf::CurrentRenderStats() || !pf::CurrentRenderStats()->software)
        GTEST_SKIP() << "a GPU draws the grain at every level";
    Build(true);
    const Frame flat = Draw("grain_flat");
    pf::QualitySettings::SetQualityLevel(2);
    const Frame perPixel = Draw("grain_per_pixel");

    int step = 0;
    double mean = 0.0;
    Band(textured, step, mean);
    EXPECT_GT(step, 3) << "the texture shows where it is not marked as grain";
    const double texturedMean = mean;
    Band(flat, step, mean);
    EXPECT_LE(step, 2) << "marked as grain and lit per vertex, no texel is drawn";
    // The mean is taken in linear light, as the shader decodes; the band's mean of encoded
    // pixels is a little darker, hence the small allowance.
    EXPECT_NEAR(mean, texturedMean, 3.0) << "the grain's mean colour stands in for it";
    Band(perPixel, step, mean);
    EXPECT_GT(step, 3) << "lit per pixel, the grain is drawn";
}

} // namespace
