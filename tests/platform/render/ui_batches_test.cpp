// How the interface's draw list splits into textured and plain-colour runs: plain colour skips the
// texture fetch, but every extra run is a draw call, and the picture must not change.
#include <gtest/gtest.h>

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
    // The panel's middle (360×260 px) alone, then its eight border cells; the small button stays
    // one textured nine-slice and joins the same run; the bar is plain colour.
    const Run expected[] = {{false, 6}, {true, 48 + 54}, {false, 6}};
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

    // The plain middle fills exactly the inside of the corners: no gap, no overlap with the border.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (uint32_t k = 0; k < 6; ++k) {
        const UiVertex& v = list.vertices[list.indices[k]];
        x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    // The panel's top-left corner is at (240, 200) px and it is 400×300 with 20 px corners.
    EXPECT_FLOAT_EQ(x0, 240 + 20);
    EXPECT_FLOAT_EQ(x1, 640 - 20);
    EXPECT_FLOAT_EQ(y0, 200 + 20);
    EXPECT_FLOAT_EQ(y1, 500 - 20);
}

} // namespace
