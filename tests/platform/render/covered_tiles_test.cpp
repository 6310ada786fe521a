// The tiles the interface's panels cover wholly, and the view's rest in rectangles: every pixel
// of the view lies in exactly one of those or behind a panel, and only whole tiles count.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/CoveredTiles.h"

namespace {

using pf::CoveredTiles;
using pf::UiOccluder;
using Rect = CoveredTiles::PixelRect;

// Right and bottom edges are exclusive, so rectangles that share an edge never both claim a pixel:
// {16, 16, 144, 128} holds x = 143 but not x = 144.
bool Inside(const Rect& r, int x, int y) {
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

// Each pixel of the view: in exactly one uncovered rectangle, or in a covered one (and then
// behind a panel), never both; nothing outside the view.
void ExpectPartition(const CoveredTiles& t, const Rect& view, const std::vector<UiOccluder>& panels,
                     float scale, const char* what) {
    // The pixel loop below visits the view alone, so a rectangle spilling past it would go
    // unnoticed without these bounds checks.
    for (const Rect& r : t.uncovered()) {
        EXPECT_GE(r.x0, view.x0) << what;
        EXPECT_GE(r.y0, view.y0) << what;
        EXPECT_LE(r.x1, view.x1) << what;
        EXPECT_LE(r.y1, view.y1) << what;
    }
    for (int y = view.y0; y < view.y1; ++y)
        for (int x = view.x0; x < view.x1; ++x) {
            // Counted rather than flagged, so that two overlapping uncovered rectangles show up as
            // 2 and a gap as 0.
            int in = 0;
            for (const Rect& r : t.uncovered())
                in += Inside(r, x, y) ? 1 : 0;
            // A flag, not a count: covered rectangles may overlap each other, as those of the
            // overlapping panels do over x 112 to 192, y 64 to 96.
            bool covered = false;
            for (const Rect& r : t.covered())
                covered = covered || Inside(r, x, y);
            bool behindPanel = false;
            // Panel edges times the scale are target pixels. The pixel's far edge, x + 1 or y + 1,
            // must fit too, and within a single panel.
            for (const UiOccluder& o : panels)
                behindPanel = behindPanel || (float(x) >= o.x0 * scale && float(x + 1) <= o.x1 * scale &&
                                              float(y) >= o.y0 * scale && float(y + 1) <= o.y1 * scale);
            ASSERT_EQ(in + (covered ? 1 : 0), 1) << what << " at " << x << ", " << y;
            ASSERT_TRUE(!covered || behindPanel) << what << " at " << x << ", " << y;
        }
}

TEST(CoveredTiles, OnlyWholeTilesBehindAPanelAreCovered) {
    struct Case {
        const char* what;
        Rect view;
        std::vector<UiOccluder> panels;
        float scale;
        bool fromTop;
        int targetHeight;
        std::vector<Rect> covered;
        size_t uncovered;
    };
    // Panel edges are drawn inwards to the 16-pixel grid: 10 to 150 gives 16 to 144, while 20 to
    // 45 gives 32 to 32, which is nothing. In the half-size case the panel scales to 100 pixels,
    // so 96 across; rows count up from 90, five tiles reach y = 10, and the top 10 rows stay
    // uncovered.
    const Case cases[] = {
        {"no panels", {0, 0, 320, 192}, {}, 1.0f, true, 192, {}, 0},
        {"a panel holding no whole tile", {0, 0, 320, 192}, {{20, 10, 45, 70}}, 1.0f, true, 192, {}, 0},
        {"a panel cut in to the tiles",
         {0, 0, 320, 192},
         {{10, 10, 150, 140}},
         1.0f,
         true,
         192,
         {{16, 16, 144, 128}},
         4},
        {"two side panels, as in the showcase",
         {0, 0, 320, 192},
         {{6, 24, 143, 163}, {209, 24, 314, 163}},
         1.0f,
         true,
         192,
         {{16, 32, 128, 160}, {224, 32, 304, 160}},
         5},
        {"a half-size target, tiles from its bottom row",
         {0, 0, 160, 90},
         {{0, 0, 200, 200}},
         0.5f,
         false,
         90,
         {{0, 10, 96, 90}},
         2},
        {"a camera on the right half of the target",
         {160, 0, 320, 192},
         {{0, 0, 240, 100}},
         1.0f,
         true,
         192,
         {{160, 0, 240, 96}},
         2},
        {"overlapping panels",
         {0, 0, 320, 192},
         {{0, 0, 200, 100}, {100, 50, 300, 192}},
         1.0f,
         true,
         192,
         {{0, 0, 192, 96}, {112, 64, 288, 192}},
         3},
    };
    for (const Case& c : cases) {
        CoveredTiles t;
        t.Build(c.view, c.panels, c.scale, 16, c.fromTop, c.targetHeight);
        // Must stop on a mismatch, since the loop below indexes both lists by the expected size.
        ASSERT_EQ(t.covered().size(), c.covered.size()) << c.what;
        // Compared by index, so the order matters too: one rectangle for each panel that holds a
        // whole tile, in the panels' order.
        for (size_t i = 0; i < c.covered.size(); ++i) {
            const Rect& got = t.covered()[i];
            EXPECT_TRUE(got.x0 == c.covered[i].x0 && got.y0 == c.covered[i].y0 && got.x1 == c.covered[i].x1 &&
                        got.y1 == c.covered[i].y1)
                << c.what << ": " << got.x0 << " " << got.y0 << " " << got.x1 << " " << got.y1;
        }
        EXPECT_EQ(t.uncovered().size(), c.uncovered) << c.what;
        // With nothing covered the uncovered list is empty as well, rather than holding the whole
        // view, so the partition check would find every pixel in no rectangle.
        if (!t.covered().empty()) ExpectPartition(t, c.view, c.panels, c.scale, c.what);
    }
}

TEST(CoveredTiles, BoxesTouchCoveredTilesOnlyWhereTheyOverlapThem) {
    CoveredTiles t;
    // Covers {16, 16, 144, 128}, the rectangle the boxes below are measured against.
    t.Build({0, 0, 320, 192}, {{10, 10, 150, 140}}, 1.0f, 16, true, 192);
    EXPECT_TRUE(t.Touches({0, 0, 320, 192}));
    EXPECT_TRUE(t.Touches({140, 120, 200, 150})); // a corner inside
    EXPECT_FALSE(t.Touches({144, 0, 320, 192}));  // right of the covered tiles, though on the panel
    // Starts at y = 128, just where the covered tiles end: a shared edge is no overlap.
    EXPECT_FALSE(t.Touches({0, 128, 320, 192}));

    // Built again, the last frame's tiles are forgotten.
    t.Build({0, 0, 320, 192}, {}, 1.0f, 16, true, 192);
    EXPECT_FALSE(t.Touches({0, 0, 320, 192}));
    EXPECT_TRUE(t.uncovered().empty());
}

} // namespace
