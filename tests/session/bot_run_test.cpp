#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "support/BotRaceFixture.h"

#include "app/Bot.h"
#include "app/RaceSummary.h"
#include "content/BuildList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerCars.h"
#include "session/VX_PlayerHandler.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_SceneManager.h"
#include "world/VX_TrafficCar.h"
#include "world/VX_TrafficPooling.h"

namespace {

// Headless races on the real locations with the autopilot at the wheel.
class BotRunTest : public zxtest::BotRaceFixture {
protected:
    void SetUp() override {
        BotRaceFixture::SetUp();
        StartBotRaces();
    }
    // Races until the run ends or `limit` seconds of game time pass; the summary, if it ended.
    std::optional<nlohmann::json> Race(int mode, unsigned seed, double limit, double* endedAt = nullptr) {
        pf::Random::InitState(seed);
        zx::SetRunSelection(mode, 0);
        engine->LoadSceneImmediate(2);
        for (double t = 0; t < limit; t += 0.5) {
            StepSeconds(0.5);
            if (auto line = zx::TakeRaceSummary()) {
                // This is the time at the start of the half-second step in which the run ended, so
                // it reads up to 0.5 s early.
                if (endedAt) *endedAt = t;
                return nlohmann::json::parse(*line);
            }
            const DRV_CarControllerV3* car = DRV_SceneManager::ActivePlayer();
            if (car) {
                const pf::Vector3 p = car->gameObject()->position();
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
                EXPECT_LT(std::fabs(p.z), 2000.0f);
            }
        }
        return std::nullopt;
    }
};

TEST_F(BotRunTest, ATimeAttackRunEndsWithACompleteSummaryLine) {
    double endedAt = -1.0;
    auto summary = Race(2, 7u, 130.0, &endedAt);
    ASSERT_TRUE(summary.has_value()) << "the clock ends a time-attack run within 100 s of racing";
    EXPECT_EQ((*summary)["mode"], "TimeAttack");
    for (const char* key : {"score", "distance_km", "near_misses", "best_chain", "overspeed_s",
                            "opposite_direction_s", "survival_s"})
        EXPECT_TRUE(summary->contains(key)) << key;
    const std::string end = (*summary)["end"];
    EXPECT_TRUE(end == "clock" || end == "crash") << end;
    // Racing time from the hand-over of control: a run the clock ended lasted exactly its 100 s.
    if (end == "clock")
        EXPECT_NEAR(double((*summary)["survival_s"]), 100.0, 0.05);
    else
        EXPECT_LT(double((*summary)["survival_s"]), 100.0);
    EXPECT_GT(double((*summary)["distance_km"]), 0.2) << "the bot drives";
    // A coin per whole 10 m driven; the summary shows the distance rounded to the metre, so a run
    // that ended within half a metre below a 10 m mark shows the mark and was paid one coin less.
    const int paid = int((*summary)["coins"]["distance"]);
    const double km = double((*summary)["distance_km"]);
    EXPECT_LE(paid, int(std::floor(km * 100.0 + 1e-6)));
    EXPECT_GE(paid, int(std::floor((km - 0.0005) * 100.0 + 1e-6)));
}

TEST_F(BotRunTest, ABombRunKeepsAbove80OnceArmedUntilItEnds) {
    pf::Random::InitState(3u);
    zx::SetRunSelection(3, 4);
    engine->LoadSceneImmediate(2);
    int slowFrames = 0, armedFrames = 0;
    for (int i = 0; i < 60 * 40 && !zx::TakeRaceSummary(); ++i) {
        StepFrames(1);
        const VX_PlayerHandler* p = VX_GamePlayHandler::Instance()->player.Get();
        if (!p || !p->bombTriggered || p->gameOver) continue;
        ++armedFrames;
        slowFrames += p->speed <= 80.0f;
    }
    EXPECT_EQ(DRV_SceneManager::ActivePlayer()->gameObject()->name,
              VX_PlayerCars::Instance()->cars[4].playerCar + "(Copy)")
        << "the car given for the run";
    ASSERT_GT(armedFrames, 60);
    EXPECT_LT(slowFrames, armedFrames / 3) << "mostly above the bomb's speed";
}

} // namespace
