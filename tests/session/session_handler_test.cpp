/*
 * Loads a small scene with a camera, a spawn point and a game handler, then steps a headless
 * engine and checks what the handler did with the stored preferences, the player car, the
 * countdown, the sound and the score. Build makes the scene and replaces the handler pointer, so
 * preferences that the handler reads at its start must be set before it. The car is looked up only
 * after a frame has been stepped. Waits are bracketed by one check just before the expected moment
 * and one just after it.
 */
#include <gtest/gtest.h>

#include "world/RaceFixture.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "vehicle/DRV_SceneManager.h"

namespace {

using Mode = VX_GamePlayHandler::Mode;

class SessionHandlerTest : public zxtest::RaceFixture {
protected:
    VX_GamePlayHandler* Build(Mode sceneMode = Mode::OneWay) {
        LoadScene([&](pf::Scene& s) {
            AddCamera(s, 0.0f);
            pf::GameObject* spawn = s.CreateObject("Spawn");
            // The 30 degree yaw is there to be ignored: a car that copied it would have a forward
            // z of about 0.87, not the 1.0 expected below.
            spawn->SetPositionAndRotation({1.75f, 0.6f, 20.0f}, pf::Quaternion::Euler(0, 30, 0));
            handler = s.CreateObject("GamePlay Handler")->AddComponent<VX_GamePlayHandler>();
            handler->mode = sceneMode;
            handler->spawnLocation = spawn;
        });
        return handler;
    }
    DRV_CarControllerV3* Car() { return DRV_SceneManager::ActivePlayer(); }
    VX_GamePlayHandler* handler = nullptr;
};

TEST_F(SessionHandlerTest, SpawnsTheStoredCarFacingDownTheRoadAndRollingForward) {
    pf::Prefs::SetInt("SelectedPlayerCarIndex", 1);
    Build();
    StepFrames(1);
    ASSERT_NE(Car(), nullptr);
    EXPECT_EQ(Car()->gameObject()->name, "TestRacerB(Copy)");
    EXPECT_EQ(handler->player.Get(), Car()->GetComponent<VX_PlayerHandler>());
    EXPECT_NEAR(Car()->gameObject()->position().x, 1.75f, 1e-4f);
    EXPECT_NEAR(Car()->gameObject()->forward().z, 1.0f, 1e-5f)
        << "identity rotation whatever the spawn point says";
    // 20 / 1.75 is about 11.43, so the car must already be rolling at between 10.93 and 11.93
    // after a single frame.
    EXPECT_NEAR(Car()->rigid()->velocity().z, 20.0f / 1.75f, 0.5f);
}

TEST_F(SessionHandlerTest, AStoredCarIndexOutsideTheListRacesCarZeroWithALogLine) {
    pf::Prefs::SetInt("SelectedPlayerCarIndex", 12);
    pf::LogCapture log;
    Build();
    StepFrames(1);
    ASSERT_NE(Car(), nullptr);
    EXPECT_EQ(Car()->gameObject()->name, "TestRacerA(Copy)");
    EXPECT_TRUE(log.Contains("stored car index 12"));
}

TEST_F(SessionHandlerTest, StoredModeReplacesTheScenesOnlyWhenValid) {
    struct Case {
        int stored;
        // Stored 2 and 0 are accepted, and 0 must count as a stored choice, not as a missing one.
        // 7 and -1 are out of range and leave the scene's Bomb. No frame is stepped, so the mode
        // has to be settled by the time Build returns.
        Mode expected;
    } cases[] = {{2, Mode::TimeAttack}, {7, Mode::Bomb}, {-1, Mode::Bomb}, {0, Mode::OneWay}};
    for (const Case& c : cases) {
        pf::Prefs::SetInt("SelectedModeIndex", c.stored);
        Build(Mode::Bomb);
        EXPECT_EQ(handler->mode, c.expected) << c.stored;
    }
}

TEST_F(SessionHandlerTest, CountdownIsFourSecondsOfGameTime) {
    for (float scale : {1.0f, 0.6f}) {
        Build();
        pf::Time::SetTimeScale(scale);
        StepFrames(1);
        ASSERT_NE(Car(), nullptr);
        EXPECT_FALSE(Car()->canControl);
        // The countdown runs on scaled time, so slow motion stretches it: at 0.6 the checks fall
        // near 6.57 s and 6.72 s of real time.
        const double realSeconds = 4.0 / scale; // 6.67 s at 0.6
        engine->StepRealSeconds(realSeconds - 0.1);
        EXPECT_FALSE(handler->gameStarted) << scale;
        EXPECT_FALSE(Car()->canControl);
        engine->StepRealSeconds(0.15);
        EXPECT_TRUE(handler->gameStarted) << scale;
        EXPECT_TRUE(Car()->canControl);
    }
}

TEST_F(SessionHandlerTest, WithNoStoredMasterVolumeSoundFadesInToFull) {
    Build();
    StepSeconds(2.0);
    EXPECT_FLOAT_EQ(pf::AudioListener::volume, 1.0f);
}

TEST_F(SessionHandlerTest, SoundFadesInToTheStoredMasterVolumeAfterHalfASecond) {
    pf::Prefs::SetFloat("MasterVolume", 0.4f);
    Build();
    StepSeconds(0.49);
    EXPECT_FLOAT_EQ(pf::AudioListener::volume, 0.0f);
    StepSeconds(0.2);
    EXPECT_GT(pf::AudioListener::volume, 0.1f);
    EXPECT_LT(pf::AudioListener::volume, 0.3f);
    // Only the flag is set, without calling Paused(), so the fade itself must watch it. The fade
    // runs about 0.19 s before the hold and 0.25 s after it, enough to reach 0.4.
    handler->paused = true;
    const float held = pf::AudioListener::volume;
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(pf::AudioListener::volume, held) << "no fade while paused";
    handler->paused = false;
    StepSeconds(0.25);
    EXPECT_FLOAT_EQ(pf::AudioListener::volume, 0.4f);
    StepSeconds(2.0);
    EXPECT_FLOAT_EQ(pf::AudioListener::volume, 0.4f) << "settles, never overshoots";
}

TEST_F(SessionHandlerTest, PauseTogglesRaiseTheirEvents) {
    Build();
    std::vector<std::string> got;
    // The events are static and outlive the test, while these callbacks refer to a local vector,
    // so both must be removed before the test returns.
    VX_GamePlayHandler::OnPaused.Add(this, [&] { got.push_back("paused"); });
    VX_GamePlayHandler::OnResumed.Add(this, [&] { got.push_back("resumed"); });
    handler->Paused();
    handler->Paused();
    VX_GamePlayHandler::OnPaused.Remove(this);
    VX_GamePlayHandler::OnResumed.Remove(this);
    EXPECT_EQ(got, (std::vector<std::string>{"paused", "resumed"}));
    EXPECT_FALSE(handler->paused);
}

// The record is stored with the run's coins as the run ends, so a program that quits before the
// pause (a one-run bot race, a closed window) still keeps it.
TEST_F(SessionHandlerTest, GameOverStoresTheLatestScoreAtOnceAndPausesOneRealSecondLater) {
    // The lower score comes second to show that the latest run replaces a better one. The fraction
    // is dropped: 1234.9 is stored as 1234.
    for (float finalScore : {1234.9f, 900.0f}) {
        Build();
        StepSeconds(4.1);
        int pauses = 0;
        VX_GamePlayHandler::OnPaused.Add(this, [&] { ++pauses; });
        VX_PlayerHandler* p = handler->player.Get();
        p->score = finalScore;
        // At a quarter speed a delay in game time would take four real seconds, so a pause between
        // 0.95 s and 1.05 s proves that it counts real time.
        pf::Time::SetTimeScale(0.25f);
        p->GameOver();
        EXPECT_EQ(pf::Prefs::GetInt("bestScoreOneWay"), int(finalScore)) << "stored as the run ends";
        engine->StepRealSeconds(0.95);
        EXPECT_EQ(pauses, 0);
        engine->StepRealSeconds(0.1);
        EXPECT_EQ(pauses, 1);
        VX_GamePlayHandler::OnPaused.Remove(this);
        EXPECT_EQ(pf::Prefs::GetInt("bestScoreOneWay"), int(finalScore)) << "the latest run, higher or lower";
    }
    EXPECT_FALSE(pf::Prefs::HasKey("bestScoreTwoWay"));
}

} // namespace
