// How the interface's draw list splits into textured and plain-colour runs: plain colour skips the
// texture fetch, but every extra run is a draw call, and the picture must not change.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiFixture.h"

namespace {

using namespace pf;

using UiBatchTest = zxtest::UiFixture;

TEST_F(UiBatchTest, PlainColourRunsOnlyWhereTheyPay) {
    LoadScene([&](Scene& s) {
        GameObject* canvas = MakeCanvas(s);
        auto shape = [&](const char* name, Vector2 pos, Vector2 size, ImageKind kind) {
            auto* img = MakeRect(canvas, name, {0, 1}, size, pos)->AddComponent<Image>();
            img->kind = kind;
            img->cornerRadius = 20;
        };
        shape("Panel", {240, -200}, {400, 300}, ImageKind::Rounded);
        shape("Button", {700, -100}, {120, 40}, ImageKind::Rounded);
        shape("Bar", {700, -300}, {300, 20}, ImageKind::Solid);
    });
    UiDrawList list;
    GetUiDrawSource()(list, 1280, 720);

    struct Run {
        bool textured;
        uint32_t indices;
    };
    // The panel's plain part alone (three pieces), then its corners and thin edge bands (eight);
    // the small button stays one textured nine-slice and joins the same run; the bar is plain.
    const Run expected[] = {{false, 18}, {true, 48 + 54}, {false, 6}};
    ASSERT_EQ(list.commands.size(), std::size(expected));
    uint32_t next = 0;
    for (size_t i = 0; i < std::size(expected); ++i) {
        const UiDrawCommand& c = list.commands[i];
        EXPECT_EQ(c.texture != nullptr, expected[i].textured) << "run " << i;
        EXPECT_EQ(c.indexCount, expected[i].indices) << "run " << i;
        EXPECT_EQ(c.firstIndex, next) << "runs cover the index list in order, without gaps";
        next = c.firstIndex + c.indexCount;
    }
    EXPECT_EQ(next, list.indices.size());

    // The panel's pieces tile it exactly: no gap, no overlap (a double-blended seam would show).
    // Its top-left corner is at (240, 200) px; it is 400×300 with 20 px corners.
    auto area = [&](uint32_t first, uint32_t count) {
        double a = 0;
        for (uint32_t k = first; k < first + count; k += 6) {
            const UiVertex& p0 = list.vertices[list.indices[k]];
            const UiVertex& p2 = list.vertices[list.indices[k + 2]];
            a += double(p2.x - p0.x) * double(p2.y - p0.y);
        }
        return a;
    };
    const double textured = area(list.commands[1].firstIndex, 48);
    EXPECT_DOUBLE_EQ(area(0, 18) + textured, 400.0 * 300.0);
    EXPECT_DOUBLE_EQ(textured, 4 * 20.0 * 20.0 + 2 * (360.0 + 260.0) * 3.0)
        << "whole corners, 3 px edge bands";
}

} // namespace

namespace {

// Opaque shapes tell the renderer where the 3D scene cannot be seen and may be written without
// blending; anything translucent, cut away or too small must not, or the scene would show holes.
TEST_F(UiBatchTest, OnlyOpaqueCoverageOccludesTheScene) {
    struct Case {
        const char* name;
        ImageKind kind;
        float alpha;
        bool fillCenter;
        float fill; ///< horizontal fill amount, 1 = none
        std::vector<UiOccluder> occluders;
        bool plainRunBlends; ///< of the shape's plain-colour run, when it has one
    };
    // Each shape's top-left corner is at (240, 200) px; it is 400×300 with 20 px corners.
    const Case cases[] = {
        {"opaque rounded",
         ImageKind::Rounded,
         1.0f,
         true,
         1.0f,
         {{260, 203, 620, 497}, {243, 220, 637, 480}},
         false},
        {"translucent rounded", ImageKind::Rounded, 0.9f, true, 1.0f, {}, true},
        {"rim only", ImageKind::Rounded, 1.0f, false, 1.0f, {}, true},
        {"opaque solid", ImageKind::Solid, 1.0f, true, 1.0f, {{240, 200, 640, 500}}, false},
        {"half filled solid", ImageKind::Solid, 1.0f, true, 0.5f, {{240, 200, 440, 500}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadScene([&](Scene& s) {
            GameObject* canvas = MakeCanvas(s);
            auto* img = MakeRect(canvas, "Shape", {0, 1}, {400, 300}, {240, -200})->AddComponent<Image>();
            img->kind = c.kind;
            img->cornerRadius = 20;
            img->color.a = c.alpha;
            img->fillCenter = c.fillCenter;
            if (c.fill < 1.0f) {
                img->fillMethod = FillMethod::Horizontal;
                img->fillAmount = c.fill;
            }
        });
        UiDrawList list;
        GetUiDrawSource()(list, 1280, 720);
        ASSERT_EQ(list.occluders.size(), c.occluders.size());
        for (size_t i = 0; i < c.occluders.size(); ++i) {
            EXPECT_FLOAT_EQ(list.occluders[i].x0, c.occluders[i].x0) << i;
            EXPECT_FLOAT_EQ(list.occluders[i].y0, c.occluders[i].y0) << i;
            EXPECT_FLOAT_EQ(list.occluders[i].x1, c.occluders[i].x1) << i;
            EXPECT_FLOAT_EQ(list.occluders[i].y1, c.occluders[i].y1) << i;
        }
        uint32_t indices = 0;
        for (const UiDrawCommand& cmd : list.commands) {
            indices += cmd.indexCount;
            if (!cmd.texture) {
                EXPECT_EQ(cmd.blend, c.plainRunBlends);
            } else {
                EXPECT_TRUE(cmd.blend) << "smoothed edges always blend";
            }
        }
        // Without its middle a rounded shape is its corners and edge bands.
        if (!c.fillCenter) {
            EXPECT_EQ(indices, 8u * 6u);
        }
    }
}

} // namespace
