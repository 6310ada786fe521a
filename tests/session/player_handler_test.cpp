/*
 * Checks scoring, near misses, the bomb, the time limit and the payout of a run by stepping real
 * frames around a hand-built player car. Build makes the scene for a mode and records the
 * near-miss and death events in vectors; it must come first, since the other helpers use the
 * pointers it sets. Drive changes the speed and steps a frame so that the player handler sees it,
 * while PassCar and Hit feed near misses and collisions in directly, without physics. Payout tests
 * overwrite the run's totals just before the crash and then compare the coins with the stored
 * balance.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "world/RaceFixture.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Collision.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Light.h"
#include "session/VX_API.h"
#include "session/VX_Bomb.h"
#include "world/VX_FixFloatingOrigin.h"

namespace {

using Mode = VX_GamePlayHandler::Mode;

// A running race (the handler's countdown is over) with a hand-built player car whose speed the
// test sets: the controller is switched off so nothing else writes its speed.
class PlayerHandlerTest : public zxtest::RaceFixture {
protected:
    // May be called more than once in a test: each call loads a new scene and points the members
    // at its objects, so pointers taken from the earlier scene must not be used again. The
    // recorded events are not cleared.
    VX_PlayerHandler* Build(Mode mode) {
        LoadScene([&](pf::Scene& s) {
            handler = AddQuietHandler(s, mode, /*started=*/true);
            AddCamera(s, 0.0f);
            pf::GameObject* go = s.CreateObject("Player");
            go->SetPosition({1.75f, 0.5f, 500.0f});
            body = go->AddComponent<pf::Rigidbody>();
            // Without gravity the car keeps its height however long a test steps. The body starts
            // non-kinematic so that the switch to kinematic at game over can be seen.
            body->useGravity = false;
            body->isKinematic = false;
            car = go->AddComponent<DRV_CarControllerV3>();
            car->SetEnabled(false);
            // The bomb and its light are in place before the player handler is added, so the whole
            // hierarchy exists when that component arrives.
            pf::GameObject* bomb = go->CreateChild("Bomb");
            bomb->CreateChild("Bomb Light")->AddComponent<pf::Light>();
            bomb->AddComponent<VX_Bomb>();
            player = go->AddComponent<VX_PlayerHandler>();
        });
        VX_PlayerHandler::OnNearMiss.Add(this, [this](VX_PlayerHandler*, int points, int side) {
            nearMissPoints.push_back(points);
            sides.push_back(side);
        });
        VX_PlayerHandler::OnPlayerDied.Add(
            this, [this](VX_PlayerHandler*, std::array<int, 4> s) { died.push_back(s); });
        return player;
    }
    // Both events are static and outlive the test, while their callbacks capture this fixture.
    // Left subscribed, they would run on a destroyed object in a later test.
    void TearDown() override {
        VX_PlayerHandler::OnNearMiss.Remove(this);
        VX_PlayerHandler::OnPlayerDied.Remove(this);
        RaceFixture::TearDown();
    }
    // The car's speed from the next frame on (the scoring copies it every frame).
    void Drive(float kmh) {
        car->speed = kmh;
        StepFrames(1);
    }
    // One traffic car that was beside the car and has just passed.
    void PassCar() {
        // Scoring clears the name again, so it has to be set before each pass.
        player->currentTrafficCarNameLeft = "Sedan(Copy)";
        player->CheckNearMiss(0.02f);
    }
    // The impulse is 1000 times the strength, so Hit(7.0f, ...) carries 7000 along z. The layer
    // decides whether the player treats it as traffic or as a barrier.
    pf::Collision Hit(float strength, int layer) {
        pf::GameObject* other = scene().CreateObject("Other");
        other->SetLayer(layer);
        pf::Collision c;
        c.impulse = {0, 0, strength * 1000.0f};
        c.gameObject = other;
        return c;
    }

    VX_GamePlayHandler* handler = nullptr;
    VX_PlayerHandler* player = nullptr;
    DRV_CarControllerV3* car = nullptr;
    pf::Rigidbody* body = nullptr;
    std::vector<int> nearMissPoints, sides;
    std::vector<std::array<int, 4>> died;
};

TEST_F(PlayerHandlerTest, NearMissPointsGrowWithTheChainUpTo2000) {
    // The values follow 100 * chain / 1.5, held between 100 and 2000. A chain of 1 would give 66.7
    // and is raised to 100, 4 gives 266.7, and 30 is the first to reach the cap.
    struct Case {
        int chain;
        float points;
    } cases[] = {{1, 100.0f},     {2, 133.333f}, {3, 200.0f},  {4, 266.667f},
                 {29, 1933.333f}, {30, 2000.0f}, {45, 2000.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(VX_PlayerHandler::NearMissPoints(c.chain), c.points, 1e-2f) << c.chain;

    Build(Mode::OneWay);
    Drive(120.0f);
    // No frame is stepped between here and the last pass, so driving adds nothing and the
    // difference is near-miss points alone.
    const float before = player->score;
    for (int i = 0; i < 3; ++i)
        PassCar();
    // The event carries whole points while the score keeps the fraction: 100 + 133.333 + 200 makes
    // 433.333, not 433.
    EXPECT_EQ(nearMissPoints, (std::vector<int>{100, 133, 200}));
    // Only the first pass of this burst reports its side; the two right after it report 0.
    EXPECT_EQ(sides, (std::vector<int>{VX_PlayerHandler::kSideLeft, 0, 0}));
    EXPECT_EQ(player->nearMisses, 3);
    EXPECT_EQ(player->maxCombo, 3);
    EXPECT_NEAR(player->score - before, 433.333f, 1e-2f);
    EXPECT_FALSE(player->currentTrafficCarNameLeft.has_value());
}

TEST_F(PlayerHandlerTest, GainThresholdIsInclusiveForScoreAndStrictForNearMisses) {
    Build(Mode::OneWay);
    // At exactly 80 driving already earns score, but a passed car counts for nothing until the
    // speed is above 80.
    Drive(80.0f);
    StepFrames(1);
    EXPECT_GT(player->score, 0.0f);
    PassCar();
    EXPECT_EQ(player->nearMisses, 0);
    Drive(80.1f);
    StepFrames(1);
    PassCar();
    EXPECT_EQ(player->nearMisses, 1);

    Drive(79.9f);
    // Read after the frame in which Drive handed over 79.9, so the next frame is the one that must
    // add nothing.
    const float before = player->score;
    StepFrames(1);
    EXPECT_FLOAT_EQ(player->score, before);
}

TEST_F(PlayerHandlerTest, TheChainBreaksTwoSecondsAfterTheLastNearMiss) {
    Build(Mode::OneWay);
    Drive(120.0f);
    PassCar();
    // Just inside the limit: the second pass continues the chain at 133 points and starts the two
    // seconds afresh.
    StepSeconds(1.9);
    PassCar();
    EXPECT_EQ(nearMissPoints.back(), 133);
    // One frame beyond two seconds puts the timer past its limit. The best chain of 2 survives the
    // reset.
    StepSeconds(2.0 + 1.0 / 60.0);
    EXPECT_EQ(player->combo, 0);
    PassCar();
    EXPECT_EQ(nearMissPoints.back(), 100);
    EXPECT_EQ(player->maxCombo, 2);
}

TEST_F(PlayerHandlerTest, OverspeedAndOppositeDirectionTime) {
    Build(Mode::TwoWay);
    pf::GameObject* go = player->gameObject();
    // 140 itself counts as overspeed, as the later drop to 139 shows by resetting the current
    // stretch.
    Drive(140.0f);
    go->SetPosition({0.0f, 0.5f, 500.0f});
    StepSeconds(1.0);
    // The tolerance leaves room for one extra frame of about 0.017 s, such as the one Drive steps.
    EXPECT_NEAR(player->highSpeedTotal, 1.0f, 0.02f);
    EXPECT_NEAR(player->opposideDirectionTotal, 1.0f, 0.02f) << "x = 0 counts as the oncoming side";
    Drive(139.0f);
    StepFrames(1);
    EXPECT_FLOAT_EQ(player->highSpeedCurrent, 0.0f);
    EXPECT_GT(player->opposideDirectionCurrent, 1.0f) << "half the overspeed threshold is enough";
    // One centimetre to the right of the centre line already ends the oncoming stretch.
    go->SetPosition({0.01f, 0.5f, 500.0f});
    StepFrames(1);
    EXPECT_FLOAT_EQ(player->opposideDirectionCurrent, 0.0f);

    Build(Mode::OneWay);
    Drive(200.0f);
    player->gameObject()->SetPosition({-3.5f, 0.5f, 500.0f});
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(player->opposideDirectionTotal, 0.0f) << "one-way traffic has no oncoming side";
}

TEST_F(PlayerHandlerTest, TheTimeAttackClockEndsTheRunAtExactlyZero) {
    Build(Mode::TimeAttack);
    Drive(100.0f);
    // The clock runs out about halfway through the 0.1 s stepped below. The remaining frames must
    // neither push it below zero nor announce the death again.
    player->timeLeft = 0.05f;
    StepSeconds(0.1);
    EXPECT_TRUE(player->gameOver);
    EXPECT_FLOAT_EQ(player->timeLeft, 0.0f);
    EXPECT_EQ(player->endCause, VX_PlayerHandler::EndCause::Clock);
    EXPECT_EQ(died.size(), 1u);
}

TEST_F(PlayerHandlerTest, TheBombArmsAbove80DrainsIn10sAndTakesCollisionDamage) {
    Build(Mode::Bomb);
    Drive(70.0f);
    // Below the arming speed the bomb stays idle, so three slow seconds cost no health.
    StepSeconds(3.0);
    EXPECT_FALSE(player->bombTriggered);
    EXPECT_FLOAT_EQ(player->bombHealth, 100.0f);
    Drive(81.0f);
    StepFrames(1);
    EXPECT_TRUE(player->bombTriggered);
    EXPECT_FLOAT_EQ(player->bombHealth, 100.0f) << "capped while armed and fast";

    // A traffic hit of strength 7 takes 21; a barrier hit only breaks the chain.
    player->combo = 4;
    player->OnCollisionEnter(Hit(7.0f, pf::Layers::kBarrier));
    EXPECT_EQ(player->combo, 0);
    EXPECT_FLOAT_EQ(player->bombHealth, 100.0f);
    // Damage is three times the strength, 7 * 3 = 21. No frame runs before the check, so nothing
    // else can change the health. In bomb mode this hit does not end the run, although a strength
    // of 6 does in one-way mode.
    player->OnCollisionEnter(Hit(7.0f, kTrafficLayer));
    EXPECT_FLOAT_EQ(player->bombHealth, 79.0f);
    EXPECT_FALSE(player->gameOver);

    player->bombHealth = 100.0f;
    // Exactly 80 is too slow for an armed bomb. It loses 10 health a second, so about 1 is left
    // after 9.9 s and the next 0.2 s finish it.
    Drive(80.0f);
    StepSeconds(9.9);
    EXPECT_FALSE(player->gameOver);
    StepSeconds(0.2);
    EXPECT_TRUE(player->gameOver);
    EXPECT_FLOAT_EQ(player->bombHealth, 0.0f);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(player->endCause, VX_PlayerHandler::EndCause::Bomb);
}

TEST_F(PlayerHandlerTest, TheBombBeepsFasterAsItEmpties) {
    Build(Mode::Bomb);
    VX_Bomb* bomb = player->gameObject()->GetComponentInChildren<VX_Bomb>();
    ASSERT_NE(bomb, nullptr);
    StepFrames(1);
    ASSERT_NE(bomb->bombTimerAudioSource.Get(), nullptr);
    handler->gameStarted = false; // hold the health where the test puts it
    auto beep = std::make_shared<pf::AudioClip>();
    beep->samples.assign(2205, 0);
    bomb->bombTimerAudioSource->clip = beep;
    player->bombTriggered = true;
    // Counts how often the beep was started, as the growth of the source's play counter. The
    // signal timer is reset first so that time left over from an earlier measurement cannot add or
    // delay a beep.
    auto beepsIn = [&](float health, double seconds) {
        player->bombHealth = health;
        bomb->signalTimer = 0.0f;
        const uint32_t before = bomb->bombTimerAudioSource->playSerial();
        StepSeconds(seconds);
        return int(bomb->bombTimerAudioSource->playSerial() - before);
    };
    EXPECT_EQ(beepsIn(100.0f, 3.1), 3) << "once a second when full";
    // The pause shrinks to 0.2 s, so 2.1 s hold about ten beeps; one either way is allowed because
    // beeps can only start on whole frames.
    EXPECT_NEAR(beepsIn(0.0f, 2.1), 10, 1) << "five a second when empty";

    Build(Mode::OneWay);
    StepFrames(1);
    EXPECT_FALSE(player->gameObject()->Find("Bomb")->activeSelf()) << "only bomb mode carries a bomb";
}

TEST_F(PlayerHandlerTest, ATrafficCrashPaysEachCategoryOnce) {
    pf::Prefs::SetInt("Currency", 100);
    Build(Mode::OneWay);
    Drive(120.0f);
    StepFrames(1);
    // Set after the last frame and right before the hits, so no scoring step can alter the totals
    // that are paid.
    player->distance = 12.5f;
    player->nearMisses = 25;
    player->highSpeedTotal = 40.75f;
    player->opposideDirectionTotal = 10.25f;
    player->OnCollisionEnter(Hit(5.9f, kTrafficLayer));
    EXPECT_FALSE(player->gameOver) << "below the game-over strength";
    // The game-over strength is inclusive: 6.0 ends the run where 5.9 did not.
    player->OnCollisionEnter(Hit(6.0f, kTrafficLayer));
    ASSERT_TRUE(player->gameOver);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(car->canControl);
    EXPECT_FALSE(car->engineRunning);
    ASSERT_EQ(died.size(), 1u);
    // Distance pays 100 per km (12.5 gives 1250), near misses 20 each (25 give 500), overspeed 5
    // per second (40.75 gives 203.75, cut to 203) and the oncoming side 10 per second (10.25 gives
    // 102.5, cut to 102). Together that is 2055.
    EXPECT_EQ(died[0], (std::array<int, 4>{1250, 500, 203, 102}));
    EXPECT_EQ(VX_API::GetCurrency(), 100 + 2055);

    player->OnCollisionEnter(Hit(50.0f, kTrafficLayer));
    player->GameOver();
    StepFrames(3);
    EXPECT_EQ(died.size(), 1u) << "no second payment";
    EXPECT_EQ(VX_API::GetCurrency(), 2155);
}

// Counts the store's writes made outside any batch, and the batches.
class BatchSpy final : public pf::PrefsBackend {
public:
    std::optional<pf::PrefValue> Get(std::string_view key) override { return values.Get(key); }
    void Set(std::string_view key, const pf::PrefValue& value) override {
        // Only writes outside a batch are noted. Every write still reaches the memory store, so
        // reads behave as usual.
        if (!open) loose.emplace_back(key);
        values.Set(key, value);
    }
    void Delete(std::string_view key) override { values.Delete(key); }
    void DeleteAll() override { values.DeleteAll(); }
    void BeginBatch() override { open = true, ++batches; }
    // The values were stored as they were set, so committing only has to close the batch.
    void CommitBatch() override { open = false; }
    pf::MemoryPrefs values;
    std::vector<std::string> loose;
    bool open = false;
    int batches = 0;
};

TEST_F(PlayerHandlerTest, TheRunsCoinsAndRecordAreOneAllOrNothingWrite) {
    auto spyOwner = std::make_unique<BatchSpy>();
    // Kept because ownership moves to Prefs on the next line; the pointer holds only as long as
    // that backend stays installed.
    BatchSpy* spy = spyOwner.get();
    pf::Prefs::SetBackend(std::move(spyOwner));
    Build(Mode::OneWay);
    Drive(120.0f);
    StepFrames(1);
    player->distance = 12.5f;
    player->nearMisses = 25;
    player->score = 4321.0f;
    // Drops whatever loading and driving wrote, leaving only the writes made by the crash.
    spy->loose.clear();
    spy->batches = 0;
    player->OnCollisionEnter(Hit(6.0f, kTrafficLayer));
    ASSERT_TRUE(player->gameOver);
    EXPECT_EQ(spy->batches, 1);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(spy->loose.empty()) << "first write outside the batch: " << spy->loose.front();
    // 12.5 km give 1250 and 25 near misses 500. At 120 there is no overspeed to pay, and the new
    // store began with no coins.
    EXPECT_EQ(pf::Prefs::GetInt("Currency"), 1750);
    EXPECT_EQ(pf::Prefs::GetInt("bestScoreOneWay"), 4321);
}

TEST_F(PlayerHandlerTest, HugeRunTotalsPayTheMostCoinsInsteadOfOverflowing) {
    // Only 647 below the largest int, so the payout would overflow the balance as well as the
    // single categories.
    pf::Prefs::SetInt("Currency", 2147483000);
    Build(Mode::OneWay);
    Drive(120.0f);
    StepFrames(1);
    // Times 100 this exceeds even the float range, so the amount has to be limited before it is
    // converted to int.
    player->distance = 3.0e38f; // a run no one drives, but the payout must stay defined
    player->highSpeedTotal = 1.0e9f;
    player->OnCollisionEnter(Hit(6.0f, kTrafficLayer));
    ASSERT_EQ(died.size(), 1u);
    EXPECT_EQ(died[0][0], 2147483647);
    EXPECT_EQ(VX_API::GetCurrency(), 2147483647);
}

TEST_F(PlayerHandlerTest, AStoppedCarIsPutBackOnTheRoad10mAhead) {
    Build(Mode::OneWay);
    // A single frame at 3 km/h is enough for the reset: to the middle of the road, 2 m up, 10 m
    // further on and rolling at 20 along z.
    Drive(3.0f);
    const pf::Vector3 p = player->gameObject()->position();
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_NEAR(p.z, 510.0f, 0.01f);
    EXPECT_EQ(body->velocity(), pf::Vector3(0, 0, 20));

    // The speed is still 3 and the car now stands far off the road, so only the stopped race keeps
    // it from being moved.
    handler->gameStarted = false;
    player->gameObject()->SetPosition({30.0f, 0.5f, 500.0f});
    StepFrames(1);
    EXPECT_FLOAT_EQ(player->gameObject()->position().x, 30.0f) << "nothing during the countdown";
}

TEST_F(PlayerHandlerTest, DistanceIsWhatTheCarDrove) {
    Build(Mode::OneWay);
    Drive(120.0f);
    pf::GameObject* go = player->gameObject();
    StepFrames(1);
    EXPECT_FLOAT_EQ(player->distance, 0.0f)
        << "the first scoring frame does not count the way from the origin";
    // Distance is kept in kilometres, so 100 m add 0.1.
    go->Translate({0, 0, 100.0f});
    StepFrames(1);
    EXPECT_NEAR(player->distance, 0.1f, 1e-5f);
    // The floating origin moves the car back 1000 m: not driving.
    go->Translate({0, 0, -1000.0f});
    // Raised by hand with the same offset as the move and before the next frame, so that the
    // player can shift its remembered position too. The frame then sees only the 50 m that follow,
    // giving 0.15 km.
    VX_FixFloatingOrigin::OnOriginShifted.Raise({0, 0, -1000.0f});
    go->Translate({0, 0, 50.0f});
    StepFrames(1);
    EXPECT_NEAR(player->distance, 0.15f, 1e-4f);
}

} // namespace
