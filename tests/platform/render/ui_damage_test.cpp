// What the interface layer redraws: only the tiles whose drawing changed, and nothing when the
// screen stands still; what it lays over the scene: only tiles the interface touches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/UiDamage.h"
#include "platform/ui/UiDrawList.h"

namespace {

using pf::UiDamage;
using pf::UiDrawList;
using pf::UiImage;
using Rect = UiDamage::PixelRect;

constexpr int kW = 320, kH = 192; // 10 x 6 tiles

// One command per call, so that each quad can carry its own texture and clip.
void AddQuad(UiDrawList& list, float x0, float y0, float x1, float y1, uint32_t rgba = 0xFFFFFFFF,
             const UiImage* tex = nullptr, float clipX = 0, float clipY = 0, float clipW = -1,
             float clipH = -1) {
    pf::UiDrawCommand c;
    c.texture = tex;
    c.firstIndex = uint32_t(list.indices.size());
    c.indexCount = 6;
    c.clipX = clipX;
    c.clipY = clipY;
    c.clipW = clipW;
    c.clipH = clipH;
    list.commands.push_back(c);
    auto base = uint32_t(list.vertices.size());
    list.vertices.push_back({x0, y0, 0, 0, rgba});
    list.vertices.push_back({x1, y0, 1, 0, rgba});
    list.vertices.push_back({x1, y1, 1, 1, rgba});
    list.vertices.push_back({x0, y1, 0, 1, rgba});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        list.indices.push_back(base + i);
}

bool Covers(const std::vector<Rect>& rects, int x, int y) {
    for (const Rect& r : rects)
        if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
    return false;
}

TEST(UiDamageTest, AStillScreenIsDrawnOnceAndThenLeftAlone) {
    UiDamage d;
    UiDrawList list;
    AddQuad(list, 40, 40, 100, 70);
    d.Update(list, kW, kH);
    ASSERT_EQ(d.damaged().size(), 1u);
    EXPECT_EQ(d.damagedPixels(), int64_t(kW) * kH) << "the first frame draws the whole layer";

    d.Update(list, kW, kH);
    EXPECT_TRUE(d.damaged().empty());
    EXPECT_EQ(d.damagedPixels(), 0);
    // The quad spans tiles 1..3 across and 1..2 down; only its own pixels are laid over the
    // scene, as one rectangle.
    ASSERT_EQ(d.blended().size(), 1u);
    const Rect& b = d.blended()[0];
    EXPECT_EQ(b.x0, 40);
    EXPECT_EQ(b.y0, 40);
    EXPECT_EQ(b.x1, 100);
    EXPECT_EQ(b.y1, 70);
    EXPECT_TRUE(d.opaque().empty());

    d.Invalidate();
    d.Update(list, kW, kH);
    EXPECT_EQ(d.damagedPixels(), int64_t(kW) * kH) << "a lost layer is drawn again whole";
    d.Update(list, kW + 32, kH);
    EXPECT_EQ(d.damagedPixels(), int64_t(kW + 32) * kH) << "so is one of a new size";
}

TEST(UiDamageTest, OnlyTheTilesOfWhatChangedAreRedrawn) {
    UiImage atlas;
    atlas.width = atlas.height = 8;
    atlas.pixels.assign(64 * 4, 255);
    auto frame = [&](float labelX, uint32_t labelColour) {
        UiDrawList list;
        AddQuad(list, 0, 0, 320, 32, 0x80000000);                       // a translucent bar along the top
        AddQuad(list, labelX, 8, labelX + 20, 24, labelColour, &atlas); // a label on it
        AddQuad(list, 200, 100, 260, 180);                              // a button elsewhere
        return list;
    };
    struct Case {
        const char* what;
        float labelX;
        uint32_t colour;
        bool bumpAtlas;
        std::vector<std::pair<int, int>> redrawn, untouched; // pixels
    };
    const Case cases[] = {
        {"nothing changed", 10, 0xFFFFFFFF, false, {}, {{15, 15}, {230, 150}}},
        {"the label moved", 70, 0xFFFFFFFF, false, {{15, 15}, {75, 15}}, {{130, 15}, {230, 150}}},
        {"the label's colour", 10, 0xFF0000FF, false, {{15, 15}}, {{75, 15}, {230, 150}}},
        {"its atlas gained a glyph", 10, 0xFFFFFFFF, true, {{15, 15}}, {{75, 15}, {230, 150}}},
    };
    for (const Case& c : cases) {
        UiDamage d;
        d.Update(frame(10, 0xFFFFFFFF), kW, kH);
        if (c.bumpAtlas) ++atlas.version;
        d.Update(frame(c.labelX, c.colour), kW, kH);
        for (auto [x, y] : c.redrawn)
            EXPECT_TRUE(Covers(d.damaged(), x, y)) << c.what << " at " << x << "," << y;
        for (auto [x, y] : c.untouched)
            EXPECT_FALSE(Covers(d.damaged(), x, y)) << c.what << " at " << x << "," << y;
        EXPECT_LE(d.damagedPixels(), 2 * 32 * 32) << c.what;
    }
}

TEST(UiDamageTest, WhatRemovedOrClippedAwayLeavesNothingBehind) {
    UiDamage d;
    UiDrawList shown, gone;
    AddQuad(shown, 200, 100, 260, 180);
    AddQuad(gone, 0, 0, 1, 1); // something far away keeps the list from being empty
    d.Update(shown, kW, kH);
    d.Update(gone, kW, kH);
    EXPECT_TRUE(Covers(d.damaged(), 230, 150)) << "the tiles a removed button covered are cleared";
    EXPECT_FALSE(Covers(d.blended(), 230, 150)) << "and no longer laid over the scene";

    // A fill clip (a bar at 0 %) hides its quad: no pixel of it is drawn, so none is tracked.
    UiDrawList clipped;
    AddQuad(clipped, 40, 40, 200, 70, 0xFFFFFFFF, nullptr, 40, 40, 0, 30);
    AddQuad(clipped, 40, 100, 200, 130, 0xFFFFFFFF, nullptr, 40, 100, 50, 30); // clipped to 50 px
    d.Update(clipped, kW, kH);
    EXPECT_TRUE(d.commandBounds()[0].empty());
    EXPECT_FALSE(Covers(d.blended(), 50, 50));
    EXPECT_EQ(d.commandBounds()[1].x1, 90);
    EXPECT_FALSE(Covers(d.blended(), 150, 110)) << "tiles right of the clip are not laid over the scene";

    // A broken layout: a NaN corner and a runaway quad, clamped to the screen, break nothing.
    UiDrawList broken;
    AddQuad(broken, std::nanf(""), 10, 50, 40);
    AddQuad(broken, -1e30f, -1e30f, 1e30f, 1e30f);
    AddQuad(broken, 200, 100, 260, 180);
    d.Update(broken, kW, kH);
    EXPECT_TRUE(Covers(d.blended(), 230, 150));
    EXPECT_LE(UiDamage::Area(d.blended()), int64_t(kW) * kH);
}

TEST(UiDamageTest, TilesWhollyInsideAnOpaqueShapeAreCopiedNotBlended) {
    UiDamage d;
    UiDrawList list;
    AddQuad(list, 20, 20, 180, 150);
    list.occluders.push_back({20, 20, 180, 150});
    d.Update(list, kW, kH);
    // Tiles 1..4 across (32..160) and 1..3 down (32..128) lie wholly inside; the ring around them
    // only partly.
    ASSERT_EQ(d.opaque().size(), 1u);
    EXPECT_EQ(d.opaque()[0].x0, 32);
    EXPECT_EQ(d.opaque()[0].y0, 32);
    EXPECT_EQ(d.opaque()[0].x1, 160);
    EXPECT_EQ(d.opaque()[0].y1, 128);
    EXPECT_TRUE(Covers(d.blended(), 25, 25));
    EXPECT_TRUE(Covers(d.blended(), 170, 140));
    EXPECT_FALSE(Covers(d.blended(), 100, 80));
    EXPECT_EQ(UiDamage::Area(d.opaque()) + UiDamage::Area(d.blended()), int64_t(160) * 130)
        << "the two sets share no pixel and together hold the shape";
    // A scene drawn elsewhere is laid everywhere else, each pixel once.
    const std::vector<Rect>& scene = d.CollectSceneShows();
    int misplaced = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            misplaced += Covers(scene, x, y) == Covers(d.opaque(), x, y);
    EXPECT_EQ(misplaced, 0);
    EXPECT_EQ(UiDamage::Area(scene) + UiDamage::Area(d.opaque()), int64_t(kW) * kH);
}

// A window that keeps its last picture still shows the opaque tiles laid earlier: only what
// changed since the picture it holds was finished is copied again.
TEST(UiDamageTest, OpaqueTilesTheScreenStillShowsAreNotCopiedAgain) {
    auto panel = [](bool label, bool opaque) {
        UiDrawList list;
        AddQuad(list, 20, 20, 180, 150);
        if (opaque) list.occluders.push_back({20, 20, 180, 150});
        if (label) AddQuad(list, 70, 70, 90, 90, 0xFF0000FF); // inside tile (2, 2) alone
        return list;
    };
    constexpr int64_t kTile = 32 * 32, kAll = 12 * kTile; // tiles 1..4 across, 1..3 down
    struct Step {
        bool label, opaque;
        int screenAge;
        int64_t copied;
        const char* why;
    } steps[] = {
        {false, true, 1, kAll, "the first frame lays everything"},
        {false, true, 1, 0, "a still screen copies nothing"},
        {false, true, 0, kAll, "a picture of unknown age is laid whole"},
        {true, true, 1, kTile, "a change copies only its tile"},
        {true, true, 2, kTile, "the picture from two frames back predates the change"},
        {true, true, 2, 0, "now both frames held it"},
        {true, false, 1, 0, "not opaque: blended instead"},
        {true, true, 1, kAll, "what was blended is not taken as laid"},
    };
    UiDamage d;
    for (const Step& st : steps) {
        d.Update(panel(st.label, st.opaque), kW, kH, st.screenAge);
        EXPECT_EQ(UiDamage::Area(d.opaqueToCopy()), st.copied) << st.why;
        for (const Rect& r : d.opaqueToCopy())
            EXPECT_TRUE(Covers(d.opaque(), r.x0, r.y0) && Covers(d.opaque(), r.x1 - 1, r.y1 - 1)) << st.why;
    }
    d.Invalidate();
    d.Update(panel(true, true), kW, kH, 1);
    EXPECT_EQ(UiDamage::Area(d.opaqueToCopy()), kAll) << "a lost layer is copied whole";
}

TEST(UiDamageTest, ScatteredChangesAreRedrawnAsTheirCommonBounds) {
    // A dot on every other tile, chequered: no two touch, too many rectangles to redraw one by one.
    auto dots = [](uint32_t colour) {
        UiDrawList list;
        for (int ty = 0; ty < 6; ++ty)
            for (int tx = ty % 2; tx < 10; tx += 2)
                AddQuad(list, float(tx * 32 + 4), float(ty * 32 + 4), float(tx * 32 + 8), float(ty * 32 + 8),
                        colour);
        return list;
    };
    UiDamage d;
    d.Update(dots(0xFFFFFFFF), kW, kH);
    EXPECT_EQ(d.blended().size(), 30u);
    d.Update(dots(0xFF00FF00), kW, kH);
    ASSERT_EQ(d.damaged().size(), 1u);
    EXPECT_EQ(d.damaged()[0].x0, 0);
    EXPECT_EQ(d.damaged()[0].y0, 0);
    EXPECT_EQ(d.damaged()[0].x1, kW);
    EXPECT_EQ(d.damaged()[0].y1, kH);

    // A few changes stay apart: a block of tiles is one rectangle, a lone tile another.
    UiDrawList two;
    AddQuad(two, 40, 40, 120, 120);
    AddQuad(two, 260, 10, 270, 20);
    d.Update(two, kW, kH);
    UiDrawList moved = two;
    for (pf::UiVertex& v : moved.vertices)
        v.rgba = 0xFF0000FF;
    d.Update(moved, kW, kH);
    EXPECT_EQ(d.damaged().size(), 2u);
    EXPECT_EQ(d.damagedPixels(), 3 * 3 * 32 * 32 + 32 * 32);
}

} // namespace
