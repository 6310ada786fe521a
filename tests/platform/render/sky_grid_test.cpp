// The sky grid's rows that the ground hides, and its cells behind the interface's opaque panels:
// never one through which the sky could be seen.
#include <gtest/gtest.h>

#include "platform/math/Matrix4.h"
#include "platform/math/Quaternion.h"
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
        EXPECT_EQ(SkyGrid::FirstVisibleRow(InverseViewProj(c.pitch, 30.0f, c.roll), kEye), c.firstRow)
            << c.what;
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
                        ASSERT_LT(d.y, -0.01f * d.Magnitude()) << "pitch " << pitch << " roll " << roll
                                                               << " yaw " << yaw << " at " << x << ", " << y;
                    }
            }
}

// Cells of 80 x 40 px on a 1280 x 720 view.
TEST(SkyGrid, CellsWhollyBehindAPanelAreLeftOut) {
    using pf::UiOccluder;
    const UiOccluder screen{0, 0, 1280, 720};
    struct Case {
        const char* what;
        std::vector<UiOccluder> hidden;
        UiOccluder view;
        int firstRow, cells;
    };
    const int all = SkyGrid::kCols * SkyGrid::kRows;
    const Case cases[] = {
        {"no panel", {}, screen, 0, all},
        {"rows below the first are left out as before", {}, screen, 7, (SkyGrid::kRows - 7) * SkyGrid::kCols},
        {"the left half", {{0, 0, 640, 720}}, screen, 0, all / 2},
        {"a pixel short of a cell keeps it", {{0, 0, 80, 39}}, screen, 0, all},
        {"exactly one cell, top left", {{0, 0, 80, 40}}, screen, 0, all - 1},
        {"panels apart, each hiding its own cells",
         {{0, 0, 80, 40}, {1200, 680, 1280, 720}},
         screen,
         0,
         all - 2},
        {"the view's own cells, not the window's", {{0, 0, 80, 40}}, {40, 0, 1320, 720}, 0, all},
        {"a panel over the whole view", {{-10, -10, 2000, 2000}}, screen, 0, 0},
    };
    std::vector<uint16_t> out;
    for (const Case& c : cases) {
        SkyGrid::IndicesOutside(c.firstRow, c.hidden, c.view, out);
        EXPECT_EQ(int(out.size()), c.cells * 6) << c.what;
    }
    // With nothing hidden the cut is the drawn range itself, so the two paths draw the same sky.
    const std::vector<uint16_t> whole = SkyGrid::Indices();
    SkyGrid::IndicesOutside(5, {}, screen, out);
    EXPECT_EQ(out, std::vector<uint16_t>(whole.begin() + 5 * SkyGrid::kIndicesPerRow, whole.end()));
    // The top left cell is the top row's first: the corners of row kRows - 1, column 0.
    SkyGrid::IndicesOutside(0, {{0, 0, 80, 40}}, screen, out);
    const auto topLeft = uint16_t((SkyGrid::kRows - 1) * (SkyGrid::kCols + 1));
    for (size_t k = 0; k < out.size(); k += 6)
        EXPECT_NE(out[k], topLeft) << "the hidden cell is still drawn";
}

} // namespace

namespace {

TEST(SkyGrid, StarsAreScatteredOverTheUpperSkyAndFadeTowardsTheHorizon) {
    const std::vector<float> stars = pf::SkyGrid::Stars();
    ASSERT_EQ(stars.size() % 4, 0u);
    const size_t count = stars.size() / 4;
    // About one cell in three hundred holds a star: a clear night, not a snowstorm.
    EXPECT_GT(count, 300u);
    EXPECT_LT(count, 4000u);
    int quarter[4] = {}, high = 0;
    float lowestBright = 1.0f, lowBright = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const pf::Vector3 d{stars[i * 4], stars[i * 4 + 1], stars[i * 4 + 2]};
        const float bright = stars[i * 4 + 3];
        EXPECT_NEAR(d.Magnitude(), 1.0f, 1e-4f);
        EXPECT_GT(d.y, 0.02f); // none on or under the horizon, where the fog band lies
        EXPECT_GT(bright, 0.0f);
        EXPECT_LE(bright, 1.0f);
        ++quarter[(d.x >= 0 ? 1 : 0) + (d.z >= 0 ? 2 : 0)];
        if (d.y > 0.5f) ++high;
        if (d.y < 0.1f) lowBright = std::max(lowBright, bright);
        lowestBright = std::min(lowestBright, bright);
    }
    for (int q : quarter)
        EXPECT_GT(q, int(count) / 8);
    EXPECT_GT(high, int(count) / 4);
    EXPECT_LT(lowBright, 0.2f);             // near the horizon they are faint
    EXPECT_EQ(stars, pf::SkyGrid::Stars()); // the same sky every night
}

} // namespace
