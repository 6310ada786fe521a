// The sky grid's rows that the ground hides: never one through which the sky could be seen.
#include <gtest/gtest.h>

#include "platform/math/Quaternion.h"
#include "platform/render/Matrix4.h"
#include "platform/render/SkyGrid.h"

namespace {

using pf::Matrix4;
using pf::Quaternion;
using pf::SkyGrid;
using pf::Vector3;

const Vector3 kEye{3.0f, 2.0f, -40.0f};

Matrix4 InverseViewProj(float pitch, float yaw, float roll, float fov = 60.0f) {
    Matrix4 viewProj = Matrix4::Perspective(fov, 16.0f / 9.0f, 0.3f, 900.0f) *
                       Matrix4::View(kEye, Quaternion::Euler(pitch, yaw, roll));
    return viewProj.Inverse();
}

TEST(SkyGrid, RowsFollowTheHorizon) {
    struct Case {
        const char* what;
        float pitch, roll;
        int firstRow;
    };
    // 60 degrees of view over 18 rows. Looking level, the horizon is the top of row 8: the
    // rows from 7 up are drawn, row 7 for the ground's far edge just below the horizon.
    const Case cases[] = {
        {"level", 0, 0, 7},
        {"chase camera, 10 degrees down", 10, 0, 10},
        {"looking down into the ground", 45, 0, SkyGrid::kRows},
        {"looking up, horizon below the screen", -40, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkyGrid::FirstVisibleRow(InverseViewProj(c.pitch, 30.0f, c.roll), kEye), c.firstRow) << c.what;
    // A tilted horizon reaches lower at one side of the screen.
    EXPECT_LT(SkyGrid::FirstVisibleRow(InverseViewProj(0, 30.0f, 20.0f), kEye), 7);
}

TEST(SkyGrid, SkippedRowsNeverLookAboveTheHorizon) {
    for (float pitch : {-25.0f, -5.0f, 0.0f, 4.0f, 12.0f, 28.0f})
        for (float roll : {-30.0f, -8.0f, 0.0f, 15.0f})
            for (float yaw : {0.0f, 100.0f, 215.0f}) {
                Matrix4 inv = InverseViewProj(pitch, yaw, roll);
                const int first = SkyGrid::FirstVisibleRow(inv, kEye);
                const float top = -1.0f + 2.0f * float(first) / SkyGrid::kRows;
                for (float y = -1.0f; y < top; y += 0.01f)
                    for (float x = -1.0f; x <= 1.0f; x += 0.05f) {
                        Vector3 d = inv.MultiplyPoint(Vector3{x, y, 1.0f}) - kEye;
                        ASSERT_LT(d.y, -0.01f * d.Magnitude())
                            << "pitch " << pitch << " roll " << roll << " yaw " << yaw << " at " << x << ", " << y;
                    }
            }
}

} // namespace
