/*
 * Feeds pointer and key states into the input system and checks how buttons, sliders, toggles and
 * the focus respond. Setting an input has no effect on the widgets until a frame is stepped, so
 * the tests set a state, step, and then look. A click is made by stepping once with the pointer
 * down and again with it up. Listeners count the clicks, and a logging component placed beside a
 * button shows which events reached it and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace {

using namespace pf;

/// Records the pointer events its object receives.
class PointerLog final : public Component {
    PF_COMPONENT(PointerLog)
public:
    // Entries join the event's name and the pointer's id, such as "down1", so one comparison
    // checks order, kind and finger together.
    std::vector<std::string> events;
    void OnPointerDown(const PointerEvent& e) override {
        events.push_back("down" + std::to_string(e.pointerId));
    }
    void OnPointerUp(const PointerEvent& e) override { events.push_back("up" + std::to_string(e.pointerId)); }
    void OnPointerClick(const PointerEvent& e) override {
        events.push_back("click" + std::to_string(e.pointerId));
    }
    // Only the horizontal movement is logged, cut to whole pixels: a slide of 5 by the first
    // finger gives "drag1:5".
    void OnDrag(const PointerEvent& e) override {
        events.push_back("drag" + std::to_string(e.pointerId) + ":" + std::to_string(int(e.delta.x)));
    }
};

class PointerTest : public zxtest::UiFixture {
protected:
    // Takes screen pixels, the same space Centre returns. Each id is a pointer of its own, so
    // several can be down at once.
    void Touch(int id, Vector2 at, bool down) { Input::SetPointer(id, at.x, at.y, down); }
};

TEST_F(PointerTest, TwoTouchesPressAndClickTwoButtonsIndependently) {
    int leftClicks = 0, rightClicks = 0;
    Button *left = nullptr, *right = nullptr;
    LoadScene([&](Scene& s) {
        GameObject* canvas = MakeCanvas(s);
        left = MakeButton(canvas, "Left", {-300, 0}, "Brake", &leftClicks);
        right = MakeButton(canvas, "Right", {300, 0}, "Gas", &rightClicks);
    });
    // The logs sit on the buttons' own objects, next to the Button component, so both receive the
    // same events.
    auto* leftLog = left->gameObject()->AddComponent<PointerLog>();
    auto* rightLog = right->gameObject()->AddComponent<PointerLog>();
    Vector2 l = Centre(left->gameObject()), r = Centre(right->gameObject());

    Touch(1, l, true);
    Touch(2, r, true);
    StepFrames(1);
    EXPECT_TRUE(left->isPressed());
    EXPECT_TRUE(right->isPressed());
    // The pressed colour must be on the image in the same frame as the press.
    EXPECT_EQ(left->GetComponent<Image>()->tint(), left->pressedColor);

    // Both held while the first finger slides a little: only it drags, only its button hears it.
    Touch(1, {l.x + 5, l.y}, true);
    StepFrames(1);
    // Released where the finger already is, so no second drag is logged. Five pixels off centre is
    // still inside the 200 wide button, which keeps this a click.
    Touch(1, {l.x + 5, l.y}, false);
    StepFrames(1);
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(rightClicks, 0);
    EXPECT_TRUE(right->isPressed());
    EXPECT_FALSE(left->isPressed());

    Touch(2, r, false);
    StepFrames(2);
    EXPECT_EQ(rightClicks, 1);
    EXPECT_EQ(leftClicks, 1);
    // The whole lists are compared: up comes before click, the resting second finger logs no drag,
    // and neither button hears the other's pointer.
    EXPECT_EQ(leftLog->events, (std::vector<std::string>{"down1", "drag1:5", "up1", "click1"}));
    EXPECT_EQ(rightLog->events, (std::vector<std::string>{"down2", "up2", "click2"}));
}

TEST_F(PointerTest, ReleasingAwayFromThePressedButtonGivesUpButNoClick) {
    int clicks = 0;
    Button* b = nullptr;
    LoadScene([&](Scene& s) { b = MakeButton(MakeCanvas(s), "B", {0, 0}, "OK", &clicks); });
    auto* log = b->gameObject()->AddComponent<PointerLog>();
    Touch(-1, Centre(b->gameObject()), true);
    StepFrames(1);
    // The point (5, 5) lies in a corner of the screen, far from the 200×80 button at its centre.
    Touch(-1, {5, 5}, true);
    StepFrames(1);
    Touch(-1, {5, 5}, false);
    StepFrames(1);
    EXPECT_EQ(clicks, 0);
    ASSERT_EQ(log->events.size(), 3u);
    // The pressed button still hears the release although the pointer has left it. As the up is
    // the last of three entries, no click came after it.
    EXPECT_EQ(log->events[2], "up-1");
}

TEST_F(PointerTest, NonInteractableButtonIgnoresPressesAndTheTopmostGraphicWins) {
    int clicks = 0, coverClicks = 0;
    Button *b = nullptr, *cover = nullptr, *hidden = nullptr;
    LoadScene([&](Scene& s) {
        GameObject* canvas = MakeCanvas(s);
        b = MakeButton(canvas, "Locked", {-300, 0}, "Buy", &clicks);
        // Shares its counter with the locked button, so one zero proves that neither the locked
        // nor the covered button was clicked.
        hidden = MakeButton(canvas, "Under", {300, 0}, "Under", &clicks);
        cover = MakeButton(canvas, "Over", {300, 0}, "Over", &coverClicks); // later sibling: on top
    });
    b->interactable = false;
    Touch(1, Centre(b->gameObject()), true);
    Touch(2, Centre(cover->gameObject()), true);
    StepFrames(1);
    EXPECT_FALSE(b->isPressed());
    // The disabled colour shows even with a pointer held on the button.
    EXPECT_EQ(b->GetComponent<Image>()->tint(), b->disabledColor);
    Touch(1, Centre(b->gameObject()), false);
    Touch(2, Centre(cover->gameObject()), false);
    StepFrames(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(coverClicks, 1);

    // A canvas group that stops interaction locks the buttons below it the same way.
    b->interactable = true;
    // The button's own flag is on again, so only the group can be what stops the click.
    b->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    Touch(1, Centre(b->gameObject()), true);
    StepFrames(1);
    Touch(1, Centre(b->gameObject()), false);
    StepFrames(1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerTest, SliderFollowsADragAcrossItsRectangle) {
    Slider* slider = nullptr;
    std::vector<float> seen;
    LoadScene([&](Scene& s) {
        GameObject* canvas = MakeCanvas(s);
        GameObject* go = MakeRect(canvas, "Volume", {0.5f, 0.5f}, {400, 40});
        go->AddComponent<Image>();
        GameObject* fill = go->CreateChild("Fill");
        auto* fillRt = fill->AddComponent<RectTransform>();
        fillRt->StretchToParent();
        // The fill lies above the slider's own image. As a raycast target it could take the
        // pointer there in place of the slider.
        fill->AddComponent<Image>()->raycastTarget = false;
        slider = go->AddComponent<Slider>();
        slider->minValue = 0;
        slider->maxValue = 10;
        slider->wholeNumbers = true;
        slider->fillRect = fillRt;
        slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    });
    Rect r = slider->GetComponent<RectTransform>()->ScreenRect(); // 440..840 across
    float y = r.center().y;
    // The press alone sets the value, before any movement: 40 of 400 pixels on a range of 10 is 1.
    Touch(-1, {r.x + 40, y}, true); // 10% → 1
    StepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 1);
    Touch(-1, {r.x + 290, y}, true); // 72.5% → 7
    StepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 7);
    // The fill follows the rounded value, 7 of 10, and not the pointer's 0.725.
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.7f);
    Touch(-1, {r.xMax() + 300, y}, true); // past the end: clamped, still the pressed slider's drag
    StepFrames(1);
    Touch(-1, {r.xMax() + 300, y}, false);
    StepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    // One entry per change of value: the release at the clamped end adds no second 10.
    EXPECT_EQ(seen, (std::vector<float>{1, 7, 10}));

    slider->interactable = false;
    // This position would give 1 if the press were taken.
    Touch(-1, {r.x + 40, y}, true);
    StepFrames(1);
    Touch(-1, {r.x + 40, y}, false);
    StepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 10);
}

TEST_F(PointerTest, TogglesInAGroupSwitchEachOtherOff) {
    Toggle *a = nullptr, *b = nullptr;
    LoadScene([&](Scene& s) {
        GameObject* canvas = MakeCanvas(s);
        auto* group = canvas->AddComponent<ToggleGroup>();
        // A lies left of the centre and B right of it, so the sign of x tells which pointer
        // receives the new toggle.
        for (auto [name, x] : {std::pair{"A", -200.0f}, std::pair{"B", 200.0f}}) {
            GameObject* go = MakeRect(canvas, name, {0.5f, 0.5f}, {60, 60}, {x, 0});
            go->AddComponent<Image>();
            auto* t = go->AddComponent<Toggle>();
            t->group = group;
            (x < 0 ? a : b) = t;
        }
    });
    // Starts with A on, so that the tap on B has something to switch off.
    a->SetIsOn(true);
    // Press and release get a frame each, so that the toggle sees both.
    auto tap = [&](Toggle* t) {
        Touch(3, Centre(t->gameObject()), true);
        StepFrames(1);
        Touch(3, Centre(t->gameObject()), false);
        StepFrames(1);
    };
    tap(b);
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    tap(b); // the group does not allow none on
    EXPECT_TRUE(b->isOn());
}

TEST_F(PointerTest, SubmitClicksTheFocusedButtonAndArrowsMoveTheFocus) {
    int leftClicks = 0, rightClicks = 0;
    Button *left = nullptr, *right = nullptr;
    LoadScene([&](Scene& s) {
        GameObject* canvas = MakeCanvas(s);
        left = MakeButton(canvas, "Left", {-300, 0}, "Back", &leftClicks);
        right = MakeButton(canvas, "Right", {300, 0}, "Next", &rightClicks);
    });
    // The focus is set by hand, which gives the first Return a button to click without any
    // pointer.
    EventSystem::SetSelected(left);
    // The key goes up again after each press, so that repeating the same key counts as a new
    // press.
    auto press = [&](const char* key) {
        Input::SetKey(key, true);
        StepFrames(1);
        Input::SetKey(key, false);
        StepFrames(1);
    };
    press("Return");
    EXPECT_EQ(leftClicks, 1);
    press("Right");
    EXPECT_EQ(EventSystem::selected(), right);
    press("Right"); // nothing further right: the focus stays
    EXPECT_EQ(EventSystem::selected(), right);
    press("Return");
    // A count of exactly 1 also shows that moving the focus here with the arrow did not click the
    // button.
    EXPECT_EQ(rightClicks, 1);
    // Submit obeys the same flag as the pointer: the count stays at 1.
    right->interactable = false;
    press("Return");
    EXPECT_EQ(rightClicks, 1);
}

} // namespace
