/*
 * Builds small menu scenes in code, steps the engine by hand and checks where slides stand, what
 * counters show, how often a button fires and when a panel disappears. The LoadScene callback
 * creates the objects and hands widget pointers out to the test, which then starts a widget by a
 * call, a key or by enabling its object. Slides and counters run on frames with a fixed real
 * duration, so the expected positions and texts can be worked out from elapsed seconds. Time scale
 * and input are static state that outlives a scene, so the fixture resets them around the tests.
 */
#include <gtest/gtest.h>

#include "frontend/UIController.h"
#include "frontend/VX_UIButtonSlideAnimation.h"
#include "frontend/VX_UICountAnimation.h"
#include "frontend/VX_UIKeyEnter.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

using Slide = VX_UIButtonSlideAnimation;

namespace {

class MenuWidgets : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        pf::Input::Reset();
    }
    void TearDown() override {
        // Two tests leave the time scale at 0. Putting it back here also works after a failed
        // ASSERT, because TearDown still runs then.
        pf::Time::SetTimeScale(1.0f);
        EngineFixture::TearDown();
        pf::Input::Reset();
    }

    // Call this inside the LoadScene callback. The side is set after AddComponent, and the tests
    // expect the slide to stand at that side's offset by the time LoadScene returns.
    static Slide* SlideAt(pf::GameObject* parent, const char* name, pf::Vector2 designed,
                          Slide::SlideFrom from = Slide::SlideFrom::Left) {
        pf::GameObject* go = parent->CreateChild(name);
        go->AddComponent<pf::RectTransform>()->anchoredPosition = designed;
        auto* s = go->AddComponent<Slide>();
        s->slideFrom = from;
        return s;
    }
    // A number label under a slide, as the results panel has them.
    static VX_UICountAnimation* Counter(pf::GameObject* parent, const char* text) {
        // The Text exists and is filled before the counter is added, because GetNumber takes its
        // target value from that text.
        pf::GameObject* go = parent->CreateChild("Value");
        go->AddComponent<pf::RectTransform>();
        go->AddComponent<pf::Text>()->text = text;
        return go->AddComponent<VX_UICountAnimation>();
    }
    static pf::Vector2 Pos(const Slide* s) { return s->getRect->anchoredPosition; }
    // Real time only: the game is paused while results slide and count.
    void RealFrames(int n, double seconds) {
        for (int i = 0; i < n; ++i)
            engine->Frame(seconds);
    }
};

TEST_F(MenuWidgets, SlideCoversItsDistanceInRealTimeWhilePaused) {
    Slide* s = nullptr;
    LoadScene([&](pf::Scene& sc) { s = SlideAt(sc.CreateObject("Canvas"), "Label", {120, -40}); });
    // A slide from the left begins at x = -2000 and keeps its designed y, which leaves 2120 units
    // to travel to x = 120.
    EXPECT_FLOAT_EQ(Pos(s).x, -2000.0f);
    EXPECT_FLOAT_EQ(Pos(s).y, -40.0f);
    pf::Time::SetTimeScale(0.0f);
    s->Animate();
    RealFrames(105, 0.004); // 0.420 s: 2100 of 2120 units
    // 2100 units in 0.420 s is 5000 units per second, so x should be -2000 + 2100 = 100. The
    // tolerance absorbs the rounding of 105 small steps.
    EXPECT_NEAR(Pos(s).x, 100.0f, 0.5f);
    EXPECT_FALSE(s->endedAnimation);
    RealFrames(1, 0.004); // 0.424 s
    // The last 20 units take one more frame. The check is strict now because a slide that has
    // arrived must sit on its designed spot without accumulated error.
    EXPECT_FLOAT_EQ(Pos(s).x, 120.0f);
    EXPECT_FLOAT_EQ(Pos(s).y, -40.0f);
    EXPECT_TRUE(s->endedAnimation);
    EXPECT_FALSE(s->enabled()); // a one-off slide switches itself off
}

TEST_F(MenuWidgets, OffsetsPerSide) {
    struct Case {
        Slide::SlideFrom from;
        pf::Vector2 offscreen;
    };
    // Off-screen values are absolute on the sliding axis and untouched on the other. From the
    // designed (5, 7), Left gives x = -2000 rather than 5 - 2000 = -1995, and y stays 7.
    for (Case c : {Case{Slide::SlideFrom::Left, {-2000, 7}}, Case{Slide::SlideFrom::Right, {2000, 7}},
                   Case{Slide::SlideFrom::Top, {5, 1000}}, Case{Slide::SlideFrom::Buttom, {5, -1000}}}) {
        Slide* s = nullptr;
        LoadScene([&](pf::Scene& sc) { s = SlideAt(sc.CreateObject("Canvas"), "W", {5, 7}, c.from); });
        EXPECT_FLOAT_EQ(Pos(s).x, c.offscreen.x);
        EXPECT_FLOAT_EQ(Pos(s).y, c.offscreen.y);
    }
}

TEST_F(MenuWidgets, ChainedLabelWaitsAndACountedLabelEndsWithItsCount) {
    Slide *first = nullptr, *second = nullptr;
    VX_UICountAnimation* count = nullptr;
    LoadScene([&](pf::Scene& sc) {
        pf::GameObject* canvas = sc.CreateObject("Canvas");
        first = SlideAt(canvas, "Score", {0, 100});
        count = Counter(first->gameObject(), "477");
        second = SlideAt(canvas, "Coins", {0, 0});
        // Both slides are started together below, but this link must hold the second off screen
        // until the first reports its end.
        second->playWhenThisEnds = first;
    });
    // GetNumber remembers 477 as the target and sets the label to "0", so the label shows zero
    // while it slides in.
    count->GetNumber();
    EXPECT_EQ(count->text->text, "0");
    first->Animate();
    second->Animate();
    RealFrames(30, 0.02); // the first arrives after 0.4 s and counts
    EXPECT_FLOAT_EQ(Pos(first).x, 0.0f);
    // After 0.6 s the slide has arrived, but its counter is only about 0.2 s into its run. The
    // flag stays false until the count is done, and that keeps the second label waiting.
    EXPECT_FALSE(first->endedAnimation);
    EXPECT_FLOAT_EQ(Pos(second).x, -2000.0f);
    RealFrames(25, 0.02); // 477 takes about 0.48 s
    EXPECT_TRUE(count->endedAnimation);
    EXPECT_EQ(count->text->text, "477");
    EXPECT_TRUE(first->endedAnimation);
    EXPECT_TRUE(first->enabled()); // ended by its count, so it stays on
    // 21 frames are 0.42 s. A full 2000 units at 5000 per second needs 0.4 s, so this is enough
    // even if the second label had not moved yet.
    RealFrames(21, 0.02);
    EXPECT_FLOAT_EQ(Pos(second).x, 0.0f);
}

TEST_F(MenuWidgets, ActWhenEnabledReplaysTheSlideFromOffScreen) {
    Slide* s = nullptr;
    LoadScene([&](pf::Scene& sc) {
        s = SlideAt(sc.CreateObject("Canvas"), "Panel", {0, 0}, Slide::SlideFrom::Top);
        s->actWhenEnabled = true;
    });
    // Nothing calls Animate here, so enabling alone must start the slide. 15 frames are 0.3 s, and
    // 1000 units at 5000 per second take 0.2 s.
    RealFrames(15, 0.02);
    ASSERT_TRUE(s->endedAnimation);
    // Unlike a one-off slide, this one stays enabled, which lets the reactivation below start it
    // again.
    EXPECT_TRUE(s->enabled());
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    // No frame has run since the reactivation, so the jump back to 1000 and the cleared flag must
    // come from the enabling itself.
    EXPECT_FLOAT_EQ(Pos(s).y, 1000.0f);
    EXPECT_FALSE(s->endedAnimation);
    RealFrames(15, 0.02);
    EXPECT_FLOAT_EQ(Pos(s).y, 0.0f);
}

TEST_F(MenuWidgets, CountsAtAThousandPerRealSecondEndsWholeAndSharesOneSound) {
    VX_UICountAnimation *big = nullptr, *small = nullptr;
    LoadScene([&](pf::Scene& sc) {
        sc.CreateObject("Main Camera")->AddComponent<pf::Camera>()->taggedMain = true;
        pf::GameObject* canvas = sc.CreateObject("Canvas");
        big = Counter(canvas, "477");
        small = Counter(canvas, "3.46");
    });
    pf::Time::SetTimeScale(0.0f);
    big->GetNumber();
    small->GetNumber();
    EXPECT_FLOAT_EQ(big->originalValue, 477.0f);
    EXPECT_FLOAT_EQ(small->originalValue, 3.46f);
    big->Count();
    small->Count();
    ASSERT_TRUE(big->countingAudioSource);
    // The second Count must reuse the source the first one obtained, so the pointers are compared
    // and not just tested for null.
    EXPECT_EQ(big->countingAudioSource.Get(), small->countingAudioSource.Get());
    EXPECT_TRUE(big->countingAudioSource->ignoreListenerPause);
    EXPECT_TRUE(big->countingAudioSource->ignoreListenerVolume);

    RealFrames(1, 0.01);
    // One 0.01 s frame is worth 10 at 1000 per second, which passes 3.46, so this counter ends at
    // once. The text is whole although originalValue keeps the fraction.
    EXPECT_EQ(small->text->text, "3");
    EXPECT_TRUE(small->endedAnimation);
    EXPECT_FALSE(small->enabled());
    RealFrames(46, 0.01); // 0.47 s
    EXPECT_FALSE(big->endedAnimation);
    EXPECT_EQ(big->text->text, "470");
    // 47 frames gave 470. An uncapped 48th step would show 480, so the counter has to stop at its
    // target of 477.
    RealFrames(1, 0.01);
    EXPECT_TRUE(big->endedAnimation);
    EXPECT_EQ(big->text->text, "477");
}

TEST_F(MenuWidgets, ConfirmKeyPressesTheButtonOnce) {
    pf::Button* button = nullptr;
    int clicks = 0;
    LoadScene([&](pf::Scene& sc) {
        pf::GameObject* go = sc.CreateObject("Canvas")->CreateChild("Play");
        go->AddComponent<pf::RectTransform>();
        button = go->AddComponent<pf::Button>();
        go->AddComponent<VX_UIKeyEnter>();
    });
    button->onClick.AddListener([&] { ++clicks; });
    StepFrames(1);
    // Without an input module the test hands the frame's key edges in itself.
    pf::Input::SetKey("Return", true);
    pf::Input::NewFrame();
    StepFrames(1);
    // The release gets a frame of its own, so the count of 1 below also shows that letting go of
    // the key does not click.
    pf::Input::SetKey("Return", false);
    pf::Input::NewFrame();
    StepFrames(1);
    EXPECT_EQ(clicks, 1);
    // Focused, the event system presses it with the same key: it must not be pressed twice.
    pf::EventSystem events;
    pf::EventSystem::SetSelected(button);
    pf::Input::SetKey("Return", true);
    pf::Input::NewFrame();
    // Navigation runs before the frame and already clicks the selected button. The key widget then
    // meets the same Return press in StepFrames and must ignore it, or the count would be 3.
    events.ProcessNavigation(scene());
    StepFrames(1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(MenuWidgets, ClosingAPanelPlaysItsClosingAnimationThenHidesIt) {
    UIController* ui = nullptr;
    pf::Animator* anim = nullptr;
    LoadScene([&](pf::Scene& sc) {
        ui = sc.CreateObject("UI")->AddComponent<UIController>();
        pf::GameObject* panel = sc.CreateObject("Options");
        panel->AddComponent<pf::RectTransform>();
        anim = panel->AddComponent<pf::Animator>();
        // The keys at 0 and 0.5 s make the clip half a second long. The checks at 0.45 s and 0.55
        // s stand on either side of its end, so hiding too early or too late fails.
        anim->AddClip("IsOff").keys = {{0.0f, {}, {1, 1}, 1.0f}, {0.5f, {}, {1, 1}, 0.0f}};
        ui->optionsPanelAnim = anim;
    });
    ui->CloseOptionsPanelButton();
    EXPECT_EQ(anim->currentClip(), "IsOff");
    StepSeconds(0.45);
    EXPECT_TRUE(anim->gameObject()->activeSelf());
    StepSeconds(0.1);
    EXPECT_FALSE(anim->gameObject()->activeSelf());
    ui->ShowOptionsPanelButton();
    EXPECT_TRUE(anim->gameObject()->activeSelf());
}

} // namespace
