#include <gtest/gtest.h>

#include "platform/render/GlRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "support/WindowFixture.h"

namespace {

using pf::Color;
using pf::Quaternion;

class QualitySweep : public zxtest::WindowFixture {
protected:
    void TearDown() override {
        pf::QualitySettings::SetQualityLevel(1);
        WindowFixture::TearDown();
    }
};

// Trying the quality levels in turn in one scene kept every level's lit programs (a megabyte and
// more each on a software rasteriser) until the next scene: the windowed game grew by tens of
// megabytes under a stream of quality changes. The programs the new level does not draw with go.
TEST_F(QualitySweep, ProgramsOfALevelLeftAreLetGo) {
    pf::QualitySettings::SetQualityLevel(1);
    LoadScene([](pf::Scene& s) {
        pf::RenderSettings::Reset();
        AddMainCamera(s, {0, 2.5f, -2}, Quaternion::Euler(8, 0, 0));
        auto* ground = s.CreateObject("Ground")->AddComponent<pf::MeshRenderer>();
        ground->material = pf::Material(pf::Material::Kind::Opaque, Color(0.6f, 0.6f, 0.6f));
        ground->mesh = zxtest::GroundStrip(40.0f, 4.0f, "quality-sweep-ground");
    });
    auto linked = [] { return pf::CurrentRenderStats() ? pf::CurrentRenderStats()->litPrograms : -1; };
    StepFrames(3);
    const int medium = linked();
    ASSERT_GT(medium, 0);
    pf::QualitySettings::SetQualityLevel(2); // per-pixel lighting: programs of its own
    StepFrames(3);
    ASSERT_GT(linked(), medium);
    pf::QualitySettings::SetQualityLevel(1);
    StepFrames(10);
    EXPECT_GT(linked(), medium) << "kept for a while: the level may come back at once";
    StepFrames(600);
    EXPECT_EQ(linked(), medium) << "the per-pixel programs are let go";
}

// Ultra's multisampled target and large shadow map stayed allocated under every lower level.
TEST_F(QualitySweep, TargetsALevelDoesNotUseAreFreed) {
    LoadScene([](pf::Scene& s) {
        pf::RenderSettings::Reset();
        AddMainCamera(s, {0, 2.5f, -2}, Quaternion::Euler(8, 0, 0));
        auto* ground = s.CreateObject("Ground")->AddComponent<pf::MeshRenderer>();
        ground->material = pf::Material(pf::Material::Kind::Opaque, Color(0.6f, 0.6f, 0.6f));
        ground->mesh = zxtest::GroundStrip(40.0f, 4.0f, "quality-target-ground");
    });
    auto held = [] { return pf::CurrentRenderStats() ? pf::CurrentRenderStats()->offscreenBytes : -1; };
    const struct {
        int level;
        bool holds;
    } steps[] = {{1, false}, {3, true}, {1, false}, {0, true}, {1, false}};
    for (const auto& step : steps) {
        SCOPED_TRACE("level " + std::to_string(step.level));
        pf::QualitySettings::SetQualityLevel(step.level);
        StepFrames(3);
        if (step.holds)
            EXPECT_GT(held(), 0);
        else
            EXPECT_EQ(held(), 0) << "Medium draws straight to the window";
    }
}

} // namespace
