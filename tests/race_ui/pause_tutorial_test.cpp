/*
 * Checks how the layer over the race handles the tutorial intro, pausing, the options page and the
 * Escape key. A test stores XTutorialState where it matters, builds bare objects for the layer to
 * switch, then advances frames with StepFrames or real time with Real. It reads back mainly the
 * global time scale and which objects are active. The intro's waits run in game time, so the scale
 * set by one step decides how many real seconds pass before the next.
 */
#include <gtest/gtest.h>

#include "RaceUiFixture.h"
#include "platform/audio/AudioListener.h"
#include "race_ui/VX_UIGameplayPanel.h"
#include "race_ui/VX_UIOptionsHandler.h"

namespace {

class PauseLayer : public zxtest::RaceUiFixture {
protected:
    VX_UIOptionsHandler* layer = nullptr;

    // One test calls this twice; layer then points into the newest scene, so pointers taken from
    // it earlier must not be kept.
    void Build() {
        BuildRace([&](pf::Scene& s) {
            pf::GameObject* go = s.CreateObject("RaceUI");
            go->AddComponent<VX_UIGameplayPanel>();
            layer = go->AddComponent<VX_UIOptionsHandler>();
            // Starts an object inactive, so a later true from Shown proves that the layer switched
            // it on. The brake, nitrous and steering hints start active for the opposite reason:
            // the intro test expects them to be hidden.
            auto hidden = [&](const char* name) {
                pf::GameObject* g = go->CreateChild(name);
                g->SetActive(false);
                return g;
            };
            layer->XGameCanvas = go->CreateChild("Game");
            layer->XCountDown = go->CreateChild("CountDown");
            layer->XTutorialCanvas = hidden("Tutorial");
            layer->XTutorial1 = hidden("Page1");
            layer->XTutorialCameraButton = hidden("CameraHint");
            layer->XTutorialBrakeButton = go->CreateChild("BrakeHint");
            layer->XTutorialNosButton = go->CreateChild("NosHint");
            layer->XTutorialLeftRightButtons = go->CreateChild("SteerHint");
            layer->XFade = go->CreateChild("Fade");
            layer->pausedMenu = hidden("Paused");
            layer->pausedButtons = hidden("PausedButtons");
            layer->optionsMenu = hidden("Options");
        });
    }
    float Scale() const { return pf::Time::timeScale(); }
    bool Shown(const pf::Ref<pf::GameObject>& g) const { return g->activeSelf(); }
    void Real(double s) { engine->StepRealSeconds(s); }
    // Releases the key and opens another input frame before returning, because one test presses
    // Escape several times in a row and each call has to be a press of its own.
    void PressKey(const char* key) {
        pf::Input::SetKey(key, true);
        pf::Input::NewFrame();
        StepFrames(1);
        pf::Input::SetKey(key, false);
        pf::Input::NewFrame();
    }
};

TEST_F(PauseLayer, WithoutATutorialStateTheRaceBecomesTheSlowMotionTutorial) {
    Build();
    StepFrames(1);
    EXPECT_EQ(layer->XIsTutorialScene, 1);
    EXPECT_FALSE(Shown(layer->XGameCanvas));
    EXPECT_FALSE(Shown(layer->XCountDown));
    EXPECT_FLOAT_EQ(Scale(), 0.6f);
    struct Step {
        double realSeconds;
        float scale;
    };
    // Checked just before and after each step fires (real time from the first frame).
    const Step steps[] = {{2.45, 0.6f}, {2.55, 0.5f}, {4.85, 0.5f}, {4.95, 0.3f}, {6.85, 0.3f},
                          {6.95, 0.2f}, {9.85, 0.2f}, {9.95, 0.1f}, {20.0, 0.1f}};
    // Real takes a span, not a point in time, so the loop advances by the difference: 0.1 s from
    // 2.45 to 2.55. In game time the first wait is 2.5 x 0.6 = 1.5 s and the second 2.4 x 0.5 =
    // 1.2 s.
    double now = 0.0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.realSeconds);
        Real(s.realSeconds - now);
        now = s.realSeconds;
        EXPECT_FLOAT_EQ(Scale(), s.scale);
        if (s.realSeconds > 2.5) {
            EXPECT_TRUE(Shown(layer->XTutorialCanvas));
            EXPECT_TRUE(Shown(layer->XTutorial1));
            EXPECT_TRUE(Shown(layer->XTutorialCameraButton));
            EXPECT_FALSE(Shown(layer->XTutorialBrakeButton));
            EXPECT_FALSE(Shown(layer->XTutorialNosButton));
            EXPECT_FALSE(Shown(layer->XTutorialLeftRightButtons));
        }
    }
}

TEST_F(PauseLayer, DoneTutorialGivesANormalRace) {
    for (int state : {1, 2}) {
        SCOPED_TRACE(state);
        pf::Prefs::SetInt("XTutorialState", state);
        Build();
        // Switched on by hand before the first frame, so the check below shows that the layer
        // hides it.
        layer->XTutorialCanvas->SetActive(true);
        StepFrames(1);
        EXPECT_TRUE(Shown(layer->XGameCanvas));
        EXPECT_FALSE(Shown(layer->XTutorialCanvas));
        EXPECT_FLOAT_EQ(Scale(), 1.0f);
        // The last intro step would have fired by 9.95 s, so 12 s at scale 1 shows that no step is
        // pending.
        Real(12.0);
        EXPECT_FLOAT_EQ(Scale(), 1.0f);
        EXPECT_TRUE(Shown(layer->XCountDown));
    }
}

TEST_F(PauseLayer, LeavingTheOverlayEarlyKeepsNormalSpeedForTheRest) {
    Build();
    Real(3.0);
    ASSERT_FLOAT_EQ(Scale(), 0.5f);
    layer->XResumeFromTutorial();
    EXPECT_FALSE(Shown(layer->XFade));
    EXPECT_TRUE(Shown(layer->XGameCanvas));
    EXPECT_FALSE(Shown(layer->XTutorialCanvas));
    // At full speed the remaining waits would need only about 0.95 + 0.6 + 0.6 = 2.15 s, so 15 s
    // would expose a step that still changed the scale.
    Real(15.0);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(PauseLayer, PausingDuringTheIntroResumesAtFullSpeedUntilTheNextStep) {
    Build();
    Real(3.0); // step 1 fired at 2.5 s; 0.5 s at 0.5 into step 2's wait
    VX_GamePlayHandler::OnPaused.Raise();
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    EXPECT_TRUE(pf::AudioListener::pause);
    // The intro waits in game time, so at scale 0 these 30 s bring the next step no closer.
    Real(30.0);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    VX_GamePlayHandler::OnResumed.Raise();
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(pf::AudioListener::pause);
    Real(0.9); // 0.25 game s of the 1.2 s wait had passed; 0.95 remain at scale 1
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    Real(0.1);
    EXPECT_FLOAT_EQ(Scale(), 0.3f);
}

TEST_F(PauseLayer, OptionsPageSwapsWithThePauseButtonsAndResumeHidesBoth) {
    pf::Prefs::SetInt("XTutorialState", 1);
    Build();
    StepFrames(1);
    VX_GamePlayHandler::OnPaused.Raise();
    EXPECT_TRUE(Shown(layer->pausedMenu));
    EXPECT_TRUE(Shown(layer->pausedButtons));
    layer->OptionsMenu(true);
    EXPECT_TRUE(Shown(layer->optionsMenu));
    EXPECT_FALSE(Shown(layer->pausedButtons));
    layer->OptionsMenu(false);
    EXPECT_FALSE(Shown(layer->optionsMenu));
    EXPECT_TRUE(Shown(layer->pausedButtons));
    VX_GamePlayHandler::OnResumed.Raise();
    EXPECT_FALSE(Shown(layer->pausedMenu));
    EXPECT_FALSE(Shown(layer->pausedButtons));
}

TEST_F(PauseLayer, EscapeTogglesPauseButNotAfterTheRunHasEnded) {
    pf::Prefs::SetInt("XTutorialState", 1);
    Build();
    StepFrames(1);
    PressKey("Escape");
    EXPECT_TRUE(session->paused);
    EXPECT_TRUE(Shown(layer->pausedMenu));
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    PressKey("Escape");
    EXPECT_FALSE(session->paused);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);

    // The session gets a player whose run is over. It is not paused at this point, so false after
    // the key press means that Escape had no effect.
    session->player = player;
    player->gameOver = true;
    PressKey("Escape");
    EXPECT_FALSE(session->paused);
}

} // namespace
