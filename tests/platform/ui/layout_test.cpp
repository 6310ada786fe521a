/*
 * Checks where interface rectangles land on the screen for several screen sizes and canvas scale
 * settings, and that a disabled canvas produces no geometry. The layout test builds the same boxes
 * for each case and compares the canvas scale and the resulting rectangles with values worked out
 * by hand. The draw test calls the interface's draw source directly and counts the indices it
 * emits.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/UiDrawList.h"

namespace {

using namespace pf;

// The expected rectangles are in screen pixels with y running down from the top, while the layout
// is given in canvas units with y up. An offset of -10 from the top edge therefore appears as y =
// 10 at scale 1.
struct ScreenCase {
    int width, height;
    float match;
    float scale;        // expected canvas scale
    Rect corner;        // a 200×100 box at the top right, 10 units in from both edges
    Rect stretched;     // a bar over the bottom of the screen, 20 units inset left and right, 60 high
    Rect childOfScaled; // centre child (50×50) of a box scaled ×2 about its pivot
};

class LayoutTest : public zxtest::UiFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(LayoutTest, RectanglesFollowAnchorsPivotAndCanvasScale) {
    const ScreenCase& c = GetParam();
    // Replaces the fixture's 1280×720 before the scene is built.
    Screen::SetSize(c.width, c.height);
    GameObject *corner = nullptr, *bar = nullptr, *child = nullptr;
    LoadScene([&](Scene& s) {
        GameObject* canvas = MakeCanvas(s);
        canvas->GetComponent<Canvas>()->matchWidthOrHeight = c.match;
        // The box's own top right corner sits at the anchor, moved by the offset: at 1280 wide its
        // left edge is 1280 - 10 - 200 = 1070.
        corner = MakeRect(canvas, "Corner", {1, 1}, {200, 100}, {-10, -10});
        bar = canvas->CreateChild("Bar");
        auto* rt = bar->AddComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 0};
        rt->pivot = {0.5f, 0};
        // The anchors span the parent's width, so x is added to that width: 1280 - 40 = 1240, and
        // the centred pivot leaves 20 on each side. Vertically the anchors coincide, so 60 is the
        // height itself.
        rt->sizeDelta = {-40, 60};
        GameObject* scaled = MakeRect(canvas, "Scaled", {0.5f, 0.5f}, {100, 100});
        // The scale carries over to the child: its 50 units become 100 pixels, and about the
        // middle of a 1280 screen its left edge is 640 - 50 = 590.
        scaled->SetLocalScale({2, 2, 1});
        child = MakeRect(scaled, "Child", {0.5f, 0.5f}, {50, 50});
    });
    EXPECT_FLOAT_EQ(corner->GetComponent<RectTransform>()->canvas()->scaleFactor(), c.scale);
    // The tolerance of a hundredth of a pixel absorbs float rounding, which the √2 cases cannot
    // avoid.
    auto near = [](const Rect& a, const Rect& b) {
        return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f &&
               std::abs(a.width - b.width) < 0.01f && std::abs(a.height - b.height) < 0.01f;
    };
    auto show = [](const Rect& r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
               std::to_string(r.height);
    };
    Rect r = corner->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_TRUE(near(r, c.corner)) << show(r);
    r = bar->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_TRUE(near(r, c.stretched)) << show(r);
    r = child->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_TRUE(near(r, c.childOfScaled)) << show(r);
}

// Reference 1280×720. At 1920×1080 both ratios are 1.5; at 2560×720 (an ultra-wide screen) the
// log blend of 2 (width) and 1 (height) at 0.5 gives √2, and matching height gives 1.
INSTANTIATE_TEST_SUITE_P(
    Screens, LayoutTest,
    ::testing::Values(
        ScreenCase{1280, 720, 0.5f, 1.0f, {1070, 10, 200, 100}, {20, 660, 1240, 60}, {590, 310, 100, 100}},
        ScreenCase{1920, 1080, 0.5f, 1.5f, {1605, 15, 300, 150}, {30, 990, 1860, 90}, {885, 465, 150, 150}},
        ScreenCase{2560, 720, 1.0f, 1.0f, {2350, 10, 200, 100}, {20, 660, 2520, 60}, {1230, 310, 100, 100}},
        ScreenCase{2560,
                   720,
                   0.5f,
                   std::sqrt(2.0f),
                   {2560 - 210 * std::sqrt(2.0f), 10 * std::sqrt(2.0f), 200 * std::sqrt(2.0f),
                    100 * std::sqrt(2.0f)},
                   {20 * std::sqrt(2.0f), 720 - 60 * std::sqrt(2.0f), 2560 - 40 * std::sqrt(2.0f),
                    60 * std::sqrt(2.0f)},
                   {1280 - 50 * std::sqrt(2.0f), 360 - 50 * std::sqrt(2.0f), 100 * std::sqrt(2.0f),
                    100 * std::sqrt(2.0f)}}));

using CanvasDrawTest = zxtest::UiFixture;

TEST_F(CanvasDrawTest, DisabledCanvasDrawsNothing) {
    GameObject* canvas = nullptr;
    LoadScene([&](Scene& s) {
        canvas = MakeCanvas(s);
        MakeRect(canvas, "Panel", {0.5f, 0.5f}, {100, 100})->AddComponent<Image>();
    });
    UiDrawSource fill = GetUiDrawSource();
    // Ends the test before a null source could be called.
    ASSERT_NE(fill, nullptr);
    UiDrawList list;
    fill(list, 1280, 720);
    // The panel is one quad: two triangles, six indices.
    EXPECT_EQ(list.indices.size(), 6u);
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    // The same list is passed in again, still holding the six indices, so the fill must also empty
    // what an earlier frame left there.
    fill(list, 1280, 720);
    EXPECT_TRUE(list.indices.empty());
}

} // namespace
