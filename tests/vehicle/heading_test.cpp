/*
 * Pins down the sign and wrap of the turn between two orientations, in degrees, and the side sign
 * given for a chased target. Both functions are called as statics on plain values, so no engine,
 * scene or call order is involved.
 */
#include <gtest/gtest.h>

#include "platform/math/Quaternion.h"
#include "vehicle/VX_CalculateAngle.h"

using pf::Quaternion;
using pf::Vector3;

namespace {

struct TurnCase {
    float fromYaw, toYaw, expected;
};

TEST(CalculateAngle, SignedTurnWrapsIntoHalfCircle) {
    const TurnCase cases[] = {
        {0, 190, -170},                   // a 190° turn to the right is 170° to the left
        {30, 220, -170},                  // the same from another heading
        {0, 10, 10},                      // right is positive
        {0, -10, -10},   {170, -170, 20}, // across the ±180 seam
        {0, 179, 179},   {0, 181, -179},  {45, 45, 0},
    };
    for (const auto& c : cases) {
        Quaternion a = Quaternion::Euler(0, c.fromYaw, 0);
        Quaternion b = Quaternion::Euler(0, c.toYaw, 0);
        EXPECT_NEAR(VX_CalculateAngle::CalculateAngle(a, b), c.expected, 1e-3f)
            << c.fromYaw << " -> " << c.toYaw;
    }
}

TEST(CalculateAngle, IgnoresPitchAndRoll) {
    // Yaw changes by 30 here while pitch changes by -30 and roll by -10; the tolerance is wider
    // than in the wrap test, at half a degree.
    Quaternion a = Quaternion::Euler(20, 0, 15);
    Quaternion b = Quaternion::Euler(-10, 30, 5);
    EXPECT_NEAR(VX_CalculateAngle::CalculateAngle(a, b), 30.0f, 0.5f);
}

TEST(ChaseAngle, SignTellsWhichSideTheTargetIs) {
    const Vector3 fwd{0, 0, 1}, up{0, 1, 0};
    EXPECT_EQ(VX_CalculateAngle::ChaseAngle(fwd, {1, 0, 0}, up), 1.0f);
    EXPECT_EQ(VX_CalculateAngle::ChaseAngle(fwd, {-1, 0, 0}, up), -1.0f);
    EXPECT_EQ(VX_CalculateAngle::ChaseAngle(fwd, {0, 0, 1}, up), 0.0f);
    // Straight behind gives the same exact 0 as straight ahead, so a caller cannot use 0 to tell
    // that the target is in front.
    EXPECT_EQ(VX_CalculateAngle::ChaseAngle(fwd, {0, 0, -1}, up), 0.0f);
}

} // namespace
