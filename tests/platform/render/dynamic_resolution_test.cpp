// The scene's resolution scale that holds a frame rate: fed frame lengths, it settles where the
// frames fit, keeps to its bounds, and is not moved by a single hitch or by nonsense.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/render/DynamicResolution.h"

namespace {

using pf::DynamicResolution;

// A frame whose cost is `fixed` seconds plus `pixels` seconds at full resolution, scaled by the
// pixels the current scale draws: the shape of a software rasteriser's frame.
double FrameAt(float scale, double fixed, double pixels) {
    return fixed + pixels * double(scale) * double(scale);
}

float Settle(DynamicResolution& d, double fixed, double pixels, int frames = 600) {
    for (int i = 0; i < frames; ++i)
        d.AddFrame(FrameAt(d.scale(), fixed, pixels));
    return d.scale();
}

TEST(DynamicResolution, SettlesWhereTheFramesFitTheRate) {
    struct Case {
        const char* what;
        double fixed, pixels;
        float lowest, highest; // where it may rest
    } cases[] = {
        {"cheap frames stay sharp", 0.004, 0.008, 1.0f, 1.0f},
        {"dear pixels are scaled down", 0.004, 0.040, 0.5f, 0.6f},
        {"too dear rests on the floor", 0.010, 0.200, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        DynamicResolution d;
        d.SetTarget(60.0f, 0.5f);
        const float s = Settle(d, c.fixed, c.pixels);
        EXPECT_GE(s, c.lowest - 1e-4f) << c.what;
        EXPECT_LE(s, c.highest + 1e-4f) << c.what;
        // Where it rests above the floor, the frames it holds are within the rate.
        if (s > 0.5f + 1e-4f) {
            EXPECT_LE(FrameAt(s, c.fixed, c.pixels), 1.0 / 60.0 * 1.03) << c.what;
        }
        // And it stays: another ten seconds of the same frames move it no more.
        EXPECT_FLOAT_EQ(Settle(d, c.fixed, c.pixels), s) << c.what;
    }
}

TEST(DynamicResolution, ClimbsBackWhenTheSceneGetsCheaper) {
    DynamicResolution d;
    d.SetTarget(60.0f, 0.5f);
    EXPECT_FLOAT_EQ(Settle(d, 0.010, 0.200), 0.5f);
    EXPECT_FLOAT_EQ(Settle(d, 0.004, 0.008), 1.0f);
}

TEST(DynamicResolution, OneHitchInAWindowDoesNotMoveIt) {
    DynamicResolution d;
    d.SetTarget(60.0f, 0.5f);
    for (int window = 0; window < 20; ++window)
        for (int i = 0; i < DynamicResolution::kWindow; ++i)
            d.AddFrame(i == 3 ? 0.2 : 0.010);
    EXPECT_FLOAT_EQ(d.scale(), 1.0f);
}

// A 30 fps level on a busy host: the median fits the rate, but two or more frames in a window
// run past a hitch. It steps down from there, and does not climb back into that scale.
TEST(DynamicResolution, ATailOfHitchesStepsItDownAndKeepsItFromClimbingIntoOne) {
    // Pixels and their frames at full resolution; every fourth frame twice as long.
    auto frame = [](float scale, int i) { return FrameAt(scale, 0.004, 0.08) * (i % 4 == 0 ? 2.0 : 1.0); };
    DynamicResolution d;
    d.SetTarget(30.0f, 0.3f);
    for (int i = 0; i < 100 * DynamicResolution::kWindow; ++i)
        d.AddFrame(frame(d.scale(), i));
    const float s = d.scale();
    EXPECT_LE(frame(s, 0), DynamicResolution::kHitchSeconds) << "the long frames it holds are no hitch";
    const float up = s + DynamicResolution::kStep;
    EXPECT_GT(frame(up, 0), DynamicResolution::kHitchSeconds * 0.9) << "yet it holds what it can";
    EXPECT_LE(frame(s, 1), 1.0 / 30.0) << "the median fits the rate";

    // Without the tail the same pixels rest higher: the hitches, not the median, held it down.
    DynamicResolution even;
    even.SetTarget(30.0f, 0.3f);
    EXPECT_GT(Settle(even, 0.004, 0.08), s);
}

TEST(DynamicResolution, IgnoresStallsAndNonsense) {
    DynamicResolution d;
    d.SetTarget(60.0f, 0.5f);
    for (double bad : {0.0, -0.01, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), DynamicResolution::kStallSeconds, 3.0})
        for (int i = 0; i < 5 * DynamicResolution::kWindow; ++i)
            d.AddFrame(bad);
    EXPECT_FLOAT_EQ(d.scale(), 1.0f);
}

TEST(DynamicResolution, NoRateHoldsFullResolutionAndAFloorIsKept) {
    DynamicResolution d;
    d.SetTarget(60.0f, 0.7f);
    EXPECT_FLOAT_EQ(Settle(d, 0.010, 0.200), 0.7f);
    d.SetTarget(60.0f, 0.8f); // a higher floor lifts the scale at once
    EXPECT_FLOAT_EQ(d.scale(), 0.8f);
    d.SetTarget(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(d.scale(), 1.0f);
    EXPECT_FLOAT_EQ(Settle(d, 0.010, 0.200), 1.0f);
    // A floor out of range is held to one step and full resolution.
    d.SetTarget(30.0f, -2.0f);
    EXPECT_GE(Settle(d, 0.010, 10.0), DynamicResolution::kStep - 1e-4f);
    d.SetTarget(30.0f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(d.scale(), 1.0f);
}

} // namespace
