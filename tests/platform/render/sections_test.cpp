// A mesh built in sections, drawn in a real window: a spot lit per pixel over part of a long strip
// must light it as it lights the same strip in one piece, only in more draws. Needs an X server.
#include <gtest/gtest.h>

#include "content/meshes/MeshBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "support/WindowFixture.h"

namespace {

using pf::Color;
using pf::Quaternion;
using pf::Vector3;

// Twelve 5 m rows of an 8 m wide strip along +z, each its own section or all one piece.
std::shared_ptr<const pf::Mesh> Strip(bool sections) {
    zx::MeshBuilder b;
    for (int row = 0; row < 12; ++row) {
        const float z0 = float(row) * 5.0f, z1 = z0 + 5.0f;
        b.Quad({-4, 0, z0}, {4, 0, z0}, {4, 0, z1}, {-4, 0, z1});
        if (sections) b.EndSection();
    }
    return b.Build(sections ? "Rows" : "Strip");
}

using SectionedDrawing = zxtest::WindowFixture;

TEST_F(SectionedDrawing, ASpotLightsSectionsAsItLightsTheWhole) {
    pf::MeshRenderer* strip = nullptr;
    LoadScene([&](pf::Scene& s) {
        pf::RenderSettings::Reset();
        pf::RenderSettings::Get().ambientIntensity = 0.2f; // a night, where the spot shows
        AddMainCamera(s, {0, 9, -6}, Quaternion::Euler(40, 0, 0));
        auto* moon = s.CreateObject("Moon")->AddComponent<pf::Light>();
        moon->intensity = 0.05f;
        moon->gameObject()->SetRotation(Quaternion::Euler(50, 30, 0));
        // Down onto rows 3 to 5 or so, as a street lamp onto the road.
        auto* spot = s.CreateObject("Spot")->AddComponent<pf::Light>();
        spot->type = pf::Light::Type::Spot;
        spot->spotAngle = 50.0f;
        spot->range = 9.0f;
        spot->intensity = 6.0f;
        spot->renderMode = pf::Light::RenderMode::ForcePixel;
        spot->gameObject()->SetPosition({0, 6, 20});
        spot->gameObject()->SetRotation(Quaternion::Euler(90, 0, 0));
        strip = s.CreateObject("Strip")->AddComponent<pf::MeshRenderer>();
        strip->material = pf::Material(pf::Material::Kind::Opaque, Color(0.5f, 0.5f, 0.5f));
        strip->mesh = Strip(true);
    });
    const Frame rows = Draw("sections_rows");
    strip->mesh = Strip(false);
    const Frame whole = Draw("sections_whole");
    ASSERT_EQ(rows.px.size(), whole.px.size());
    ASSERT_FALSE(rows.px.empty());

    // The light is there: its pool is far brighter than the strip's unlit near end.
    const int unlit = rows.px[(size_t(rows.h - 70) * size_t(rows.w) + size_t(rows.w / 2)) * 4 + 1];
    int brightest = 0, worst = 0;
    for (size_t i = 0; i < rows.px.size(); i += 4) {
        brightest = std::max(brightest, int(rows.px[i + 1]));
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(rows.px[i + c]) - int(whole.px[i + c])));
    }
    EXPECT_GT(unlit, 10);
    EXPECT_GT(brightest, 2 * unlit);
    // Outside the light the rows are lit per vertex: the same light, to a level of rounding.
    EXPECT_LE(worst, 2);
    // Unlit rows before the pool, the lit ones, unlit rows after it.
    EXPECT_EQ(rows.draws, whole.draws + 2);
}

} // namespace
