/*
 * Drives the race interface without a running race. Build assembles the interface and then a
 * player, whose spawn event connects the two; a test then writes the player's figures or raises
 * its events, steps time and reads the resulting texts, positions and colours. The session handler
 * stays disabled and supplies just the mode. Building again loads a new scene and replaces the
 * stored pointers, so anything taken from the previous one must not be used afterwards.
 */
#include <gtest/gtest.h>

#include "RaceUiFixture.h"
#include "platform/audio/AudioSource.h"
#include "race_ui/VX_UIDynamicScoreDisplayer.h"
#include "race_ui/VX_UIGameplayPanel.h"
#include "race_ui/VX_UIOptionsHandler.h"

using Mode = VX_GamePlayHandler::Mode;

namespace {

class Hud : public zxtest::RaceUiFixture {
protected:
    VX_UIGameplayPanel* hud = nullptr;

    void Build(Mode mode = Mode::OneWay) {
        // Stored before the scene is built, so the value is in place when the components start.
        pf::Prefs::SetInt("XTutorialState", 1);
        BuildRace(
            [&](pf::Scene& s) {
                pf::GameObject* go = s.CreateObject("RaceUI");
                hud = go->AddComponent<VX_UIGameplayPanel>();
                go->AddComponent<VX_UIOptionsHandler>(); // fills the badges at start
                pf::GameObject* content = go->CreateChild("HUD");
                // Starts hidden, so finding it active later proves that the spawn event showed it.
                content->SetActive(false);
                hud->content = content;
                hud->score = Label(content, "Score");
                hud->speed = Label(content, "Speed");
                hud->distance = Label(content, "Distance");
                // Badge returns the text inside the badge, not its image. The panel is given just
                // the text and has to find the image and its resting position by itself.
                hud->combo = Badge(content, "Combo", {100, 200});
                hud->highSpeed = Badge(content, "HighSpeed", {-100, 150});
                hud->oppositeDirection = Badge(content, "Opposite", {100, 100});
                hud->timeLeft = Badge(content, "Clock", {0, 300});
                pf::RectTransform* gauge = Rect(content, "Bomb", {50, 250});
                hud->bombSlider = gauge->gameObject()->AddComponent<pf::Slider>();
            },
            mode);
    }
    static float X(const pf::Ref<pf::Image>& badge) {
        return badge->GetComponent<pf::RectTransform>()->anchoredPosition.x;
    }
};

TEST_F(Hud, ShownOnSpawnHiddenOnDeathAndTheBadgesAreFoundAboveTheirTexts) {
    Build();
    EXPECT_TRUE(hud->content->activeSelf());
    // The test never assigns this link; it comes from the player's spawn event, which is why the
    // interface has to be built before the player.
    EXPECT_EQ(hud->player.Get(), player);
    ASSERT_TRUE(hud->comboMImage);
    EXPECT_EQ(hud->comboMImage->gameObject()->name, "Combo");
    EXPECT_FLOAT_EQ(hud->comboDefPos.x, 100.0f);
    EXPECT_FLOAT_EQ(hud->highSpeedDefPos.x, -100.0f);
    EXPECT_FLOAT_EQ(hud->bombDefPos.y, 250.0f);
    VX_PlayerHandler::OnPlayerDied.Raise(player, {0, 0, 0, 0});
    EXPECT_FALSE(hud->content->activeSelf());
}

TEST_F(Hud, BadgesSlideInOnlyPastTheirThresholds) {
    struct Case {
        const char* what;
        int combo;
        float highSpeed, opposite;
        bool comboIn, highSpeedIn, oppositeIn;
    };
    // The two rows sit on either side of each limit: a combo of 1 stays out and 2 comes in, while
    // 0.1 stays out and 0.11 comes in.
    const Case cases[] = {
        {"below", 1, 0.1f, 0.1f, false, false, false},
        {"above", 2, 0.11f, 0.11f, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene per case starts the badges from the same state, whatever the previous case
        // did.
        Build();
        player->combo = c.combo;
        player->highSpeedCurrent = c.highSpeed;
        player->opposideDirectionCurrent = c.opposite;
        StepSeconds(3.0);
        // Three seconds are enough for the slide to settle. A hidden badge rests 500 units beyond
        // its own side: 100 - 500 = -400 on the left, -100 + 500 = 400 on the right.
        EXPECT_NEAR(X(hud->comboMImage), c.comboIn ? 100.0f : -400.0f, 1.0f);
        EXPECT_NEAR(X(hud->highSpeedImage), c.highSpeedIn ? -100.0f : 400.0f, 1.0f);
        EXPECT_NEAR(X(hud->oppositeDirectionImage), c.oppositeIn ? 100.0f : -400.0f, 1.0f);
    }
}

TEST_F(Hud, ClockAndBombShowOnlyInTheirModesAndTheBombBadgeWaitsForTheBomb) {
    Build(Mode::Bomb);
    StepSeconds(2.0);
    EXPECT_TRUE(hud->bombSlider->gameObject()->activeSelf());
    EXPECT_FALSE(hud->timeAttackImage->gameObject()->activeSelf());
    // In bomb mode the gauge is active from the start but parked 500 units to the left, 50 - 500 =
    // -450, until the bomb is triggered.
    EXPECT_NEAR(hud->bombRect->anchoredPosition.x, -450.0f, 1.0f);
    player->bombTriggered = true;
    player->bombHealth = 40.0f;
    StepSeconds(3.0);
    EXPECT_NEAR(hud->bombRect->anchoredPosition.x, 50.0f, 1.0f);
    // The gauge shows health as a fraction of 100, so 40 reads as 0.4.
    EXPECT_FLOAT_EQ(hud->bombSlider->value(), 0.4f);

    Build(Mode::TimeAttack);
    StepFrames(1);
    EXPECT_TRUE(hud->timeAttackImage->gameObject()->activeSelf());
    EXPECT_FALSE(hud->bombSlider->gameObject()->activeSelf());
}

TEST_F(Hud, FiguresInFixedPoint) {
    Build();
    player->score = 1234.56f;
    player->speed = 187.6f;
    player->distance = 3.456f;
    player->timeLeft = 12.34f;
    player->highSpeedCurrent = 2.25f;
    player->combo = 7;
    StepFrames(1);
    EXPECT_EQ(hud->score->text, "1235");
    EXPECT_EQ(hud->speed->text, "188");
    EXPECT_EQ(hud->distance->text, "3.46");
    EXPECT_EQ(hud->timeLeft->text, "12.3");
    // 2.25 is exact in binary and so a true tie: it must round away from zero to 2.3, where
    // formatting that rounds ties to even would give 2.2.
    EXPECT_EQ(hud->highSpeed->text, "2.3");
    EXPECT_EQ(hud->combo->text, "7");
}

class Popups : public zxtest::RaceUiFixture {
protected:
    VX_UIDynamicScoreDisplayer* pop = nullptr;
    void Build() {
        BuildRace([&](pf::Scene& s) {
            pf::GameObject* go = s.CreateObject("ScorePopups");
            go->AddComponent<pf::RectTransform>();
            pop = go->AddComponent<VX_UIDynamicScoreDisplayer>();
            // The template is a child that is never assigned to the component, which must find it
            // and its position. It is created after the component, so that search has to happen
            // later than AddComponent.
            Label(go, "Template", "+0")->GetComponent<pf::RectTransform>()->anchoredPosition = {10, 20};
        });
        // One frame lets the component start and make its slots before a test raises an event.
        StepFrames(1);
    }
    float SlotX(int i) const {
        return pop->scoreTexts[i]->GetComponent<pf::RectTransform>()->anchoredPosition.x;
    }
};

TEST_F(Popups, TenSlotsTakeTurnsBesideTheCarOnTheNearMissSide) {
    Build();
    EXPECT_FALSE(pop->scoreText->gameObject()->activeSelf());
    for (auto& slot : pop->scoreTexts)
        EXPECT_FLOAT_EQ(slot->color.a, 0.0f);
    EXPECT_FLOAT_EQ(pop->defPos.x, 10.0f);

    VX_PlayerHandler::OnNearMiss.Raise(player, 133, 0);
    // The index moves on before a slot is filled, so the first pop-up uses slot 1 and not slot 0.
    EXPECT_EQ(pop->index, 1);
    EXPECT_EQ(pop->scoreTexts[1]->text, "+133");
    // Side 0 places the pop-up 75 left of the template's x, 10 - 75 = -65, and side 1 places it 75
    // to the right, 10 + 75 = 85.
    EXPECT_FLOAT_EQ(SlotX(1), -65.0f);
    VX_PlayerHandler::OnNearMiss.Raise(player, 90, 1);
    EXPECT_FLOAT_EQ(SlotX(2), 85.0f);
    VX_PlayerHandler::OnNearMiss.Raise(player, 90, 7); // not a side: ignored
    EXPECT_EQ(pop->index, 2);

    int seen[11];
    for (int i = 0; i < 9; ++i) {
        VX_PlayerHandler::OnNearMiss.Raise(player, 1, 2);
        seen[i] = pop->index;
    }
    // The index was 2 before the loop, so pass 0 gives 3 and pass 6 gives 9; then it wraps to 0.
    // Two earlier pop-ups and nine here make eleven.
    EXPECT_EQ(seen[6], 9);
    EXPECT_EQ(seen[7], 0);
    EXPECT_EQ(seen[8], 1); // the eleventh pop-up reuses slot 1
}

TEST_F(Popups, TheLatestStaysForItsLifetimeThenFadesAndAllOfItFreezesWhilePaused) {
    Build();
    VX_PlayerHandler::OnNearMiss.Raise(player, 50, 0);
    StepSeconds(0.9);
    EXPECT_FLOAT_EQ(pop->scoreTexts[1]->color.a, 1.0f);
    pf::Time::SetTimeScale(0.0f);
    // Real time passes while scaled time stands still, so neither the fade nor the timer may move.
    // The timer still holds the 0.1 seconds left of its one-second lifetime after 0.9.
    engine->StepRealSeconds(2.0);
    EXPECT_FLOAT_EQ(pop->scoreTexts[1]->color.a, 1.0f);
    EXPECT_NEAR(pop->timer, 0.1f, 0.02f);
    pf::Time::SetTimeScale(1.0f);
    // The first 0.1 seconds use up the lifetime and the remaining 0.5 are enough for the fade.
    StepSeconds(0.6);
    EXPECT_LT(pop->scoreTexts[1]->color.a, 0.05f);
}

TEST_F(Popups, EachNearMissPlaysItsOwnOneShotChimeUnderTheSourcesHolder) {
    int made = 0;
    // Registered before Build, since the clip is fetched at scene start. The factory refers to the
    // local counter, so it must be unregistered before this test returns.
    pf::AudioClips::RegisterLazy("NearMiss", [&made] {
        ++made;
        pf::AudioClip c;
        c.name = "NearMiss";
        c.sampleRate = 8000;
        c.samples.assign(4000, int16_t(0));
        return c;
    });
    Build();
    // The clip and the holder are made when the scene starts, so a near miss only adds the sound.
    EXPECT_EQ(made, 1);
    pf::GameObject* holder = pop->gameObject()->Find("All Audio Sources");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->childCount(), 0u);

    VX_PlayerHandler::OnNearMiss.Raise(player, 100, 0);
    pf::AudioSource* first = pop->nearMissSound.Get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->clip, nullptr) << "the near-miss clip is ready from scene start";
    EXPECT_EQ(first->gameObject()->parent(), holder);
    EXPECT_EQ(first->gameObject()->name, "NearMiss");
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(first->ignoreListenerPause);
    EXPECT_FLOAT_EQ(first->spatialBlend, 0.0f);
    EXPECT_FALSE(first->loop);

    StepFrames(1);
    VX_PlayerHandler::OnNearMiss.Raise(player, 133, 1);
    // These handles turn false once their source is destroyed, which the checks after the wait
    // rely on; a raw pointer could not tell.
    pf::Ref<pf::AudioSource> a(first), b(pop->nearMissSound);
    EXPECT_NE(a, b) << "a new source per near miss; the first one plays on";
    EXPECT_EQ(holder->childCount(), 2u);
    EXPECT_EQ(pop->gameObject()->Find("All Audio Sources"), holder);

    // The second source began a frame after the first, and the extra 0.1 seconds cover that and
    // the removal of both.
    StepSeconds(double(first->clip->length()) + 0.1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(holder->childCount(), 0u);
    EXPECT_EQ(made, 1);
    pf::AudioClips::Register("NearMiss", nullptr); // the library outlives the test
}

} // namespace
