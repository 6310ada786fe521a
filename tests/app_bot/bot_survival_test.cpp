#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/BotRaceFixture.h"

#include "app/Bot.h"
#include "app/RaceSummary.h"
#include "content/BuildList.h"
#include "content/cars/PlayerCars.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "session/VX_PrefKeys.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_SceneManager.h"
#include "world/VX_TrafficCar.h"
#include "world/VX_TrafficPooling.h"

namespace {

// A setting from the environment, for running the long forms of these checks by hand.
int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The autopilot racing scene 2 headless, as `zorvex --headless --scene 2 --bot` does.
class BotSurvivalTest : public zxtest::BotRaceFixture {
protected:
    // Every car on the road and the player's: finite and within the floating origin's reach.
    static bool WorldIsSane(std::string& why) {
        auto check = [&](const pf::Vector3& p, const std::string& who) {
            if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::fabs(p.x) <= 2000.0f &&
                std::fabs(p.y) <= 2000.0f && std::fabs(p.z) <= 2000.0f)
                return true;
            why = who + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                  std::to_string(p.z) + ")";
            return false;
        };
        if (const DRV_CarControllerV3* car = DRV_SceneManager::ActivePlayer())
            if (!check(car->gameObject()->position(), "the player")) return false;
        if (const VX_TrafficPooling* pool = VX_TrafficPooling::Instance())
            for (const auto& ref : pool->_trafficCars)
                if (const VX_TrafficCar* t = ref.Get(); t && t->isActiveAndEnabled())
                    if (!check(t->gameObject()->position(), t->gameObject()->name)) return false;
        return true;
    }
};

// Ten seeds per mode by hand (BOT_SWEEP_SEEDS=10); two in the regular run. A run counts as lost
// when it ends by a crash (in bomb mode: by the bomb, which collisions drain) within 30 s of racing.
TEST_F(BotSurvivalTest, NoRunEndsByACrashInItsFirst30SecondsOfRacing) {
    StartBotRaces(false);
    // The autopilot was tuned on a car with nitrous, and its survival is held as tuned: the car it
    // races (the first of the list) has nitrous bought. A stock car boosts never and survives
    // fewer two-way seeds.
    pf::Prefs::SetInt(zx::PlayerCarSpecs()[0].templateName + std::string(pf::kCopySuffix) + VX_PrefKeys::kNOS,
                      1);
    const int seeds = EnvInt("BOT_SWEEP_SEEDS", 2);
    const char* names[] = {"one-way", "two-way", "time attack", "bomb"};
    std::string table;
    for (int mode = 0; mode < 4; ++mode) {
        int survived = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            pf::Random::InitState(unsigned(seed));
            zx::SetRunSelection(mode, std::nullopt);
            engine->LoadSceneImmediate(2);
            std::string end = "running";
            double distance = 0.0;
            for (int step = 0; step < 34 * 4; ++step) { // the 4 s countdown, then 30 s of racing
                StepSeconds(0.25);
                if (auto line = zx::TakeRaceSummary()) {
                    const auto summary = nlohmann::json::parse(*line);
                    end = summary["end"];
                    distance = summary["distance_km"];
                    break;
                }
            }
            const bool lost = end == "crash" || end == "bomb";
            survived += !lost;
            EXPECT_FALSE(lost) << names[mode] << " seed " << seed << " ended by " << end << " after "
                               << distance << " km";
        }
        table +=
            std::string(names[mode]) + " " + std::to_string(survived) + "/" + std::to_string(seeds) + "  ";
    }
    std::printf("survival over 30 s: %s\n", table.c_str());
}

// The traffic a player meets flows: no car within 150 m of the player that has not crashed stands
// still for more than 2 s (cars that drifted into each other's look-ahead boxes used to stop dead
// together), and it moves at highway pace. BOT_SWEEP_SEEDS seeds per mode, 60 s of racing each.
TEST_F(BotSurvivalTest, TrafficNearThePlayerNeverStandsStillAndRunsAtHighwayPace) {
    StartBotRaces(false);
    const int seeds = EnvInt("BOT_SWEEP_SEEDS", 2);
    std::vector<float> speeds;
    speeds.reserve(200000);
    float worstStill = 0.0f;
    for (int mode = 0; mode < 4; ++mode) {
        for (int seed = 1; seed <= seeds; ++seed) {
            pf::Random::InitState(unsigned(100 + seed));
            zx::SetRunSelection(mode, std::nullopt);
            engine->LoadSceneImmediate(2);
            std::vector<float> still;
            for (int step = 0; step < 64 * 4; ++step) { // the countdown, then 60 s of racing
                StepSeconds(0.25);
                if (zx::TakeRaceSummary()) break;
                const DRV_CarControllerV3* player = DRV_SceneManager::ActivePlayer();
                const VX_TrafficPooling* pool = VX_TrafficPooling::Instance();
                if (!player || !pool) continue;
                still.resize(pool->_trafficCars.size(), 0.0f);
                const float z = player->gameObject()->position().z;
                for (size_t i = 0; i < pool->_trafficCars.size(); ++i) {
                    const VX_TrafficCar* t = pool->_trafficCars[i].Get();
                    const bool near = t && t->isActiveAndEnabled() && !t->crashed &&
                                      std::fabs(t->gameObject()->position().z - z) < 150.0f;
                    if (!near || !t->rigid) {
                        still[i] = 0.0f;
                        continue;
                    }
                    const float v = t->rigid->velocity().Magnitude();
                    if (step > 4 * 4) speeds.push_back(v * 3.6f);
                    still[i] = v < 0.5f ? still[i] + 0.25f : 0.0f;
                    worstStill = std::max(worstStill, still[i]);
                    ASSERT_LE(still[i], 2.0f) << t->gameObject()->name << " #" << i
                                              << " stands still in mode " << mode << " seed " << seed;
                }
            }
        }
    }
    ASSERT_FALSE(speeds.empty());
    std::sort(speeds.begin(), speeds.end());
    auto pct = [&](double q) { return speeds[size_t(q * double(speeds.size() - 1))]; };
    std::printf("traffic within 150 m: p10/median/p90 = %.0f/%.0f/%.0f km/h; longest stand-still %.2f s\n",
                pct(0.1), pct(0.5), pct(0.9), worstStill);
    EXPECT_GT(pct(0.5), 70.0f) << "highway pace";
    EXPECT_GT(pct(0.1), 40.0f) << "no crawling jams";
}

// How long the bot lasts per mode: the median run is at least two minutes in every mode that a
// crash or the bomb ends, and the median time-attack run lasts until its clock. Three seeds per mode here;
// BOT_SWEEP_SEEDS=10 for the figures in the README.
TEST_F(BotSurvivalTest, TheMedianBotRunLastsTwoMinutesInEveryMode) {
    StartBotRaces(false);
    const int seeds = EnvInt("BOT_SWEEP_SEEDS", 3);
    const int cap = EnvInt("BOT_SWEEP_CAP_SECONDS", 300);
    const char* names[] = {"one-way", "two-way", "time attack", "bomb"};
    std::string table;
    for (int mode = 0; mode < 4; ++mode) {
        std::vector<double> lasted;
        std::string ends;
        for (int seed = 1; seed <= seeds; ++seed) {
            pf::Random::InitState(unsigned(seed));
            zx::SetRunSelection(mode, std::nullopt);
            engine->LoadSceneImmediate(2);
            double survived = cap;
            std::string end = "running";
            for (int step = 0; step < (cap + 4) * 2; ++step) {
                StepSeconds(0.5);
                if (auto line = zx::TakeRaceSummary()) {
                    const auto summary = nlohmann::json::parse(*line);
                    survived = summary["survival_s"];
                    end = summary["end"];
                    break;
                }
            }
            lasted.push_back(survived);
            ends += end + " ";
        }
        std::sort(lasted.begin(), lasted.end());
        const double median = lasted[lasted.size() / 2];
        char line[200];
        std::snprintf(line, sizeof line, "%s median %.0f s (%.0f-%.0f; %s)  ", names[mode], median,
                      lasted.front(), lasted.back(), ends.c_str());
        table += line;
        if (mode == 2) {
            EXPECT_NEAR(median, 100.0, 0.5) << "the clock's full 100 s";
        } else {
            EXPECT_GE(median, 120.0) << names[mode];
        }
    }
    std::printf("bot survival, capped at %d s: %s\n", cap, table.c_str());
}

// A long two-way session, the bot restarting after each run: no NaN and nothing flung beyond the
// floating origin's reach. Three minutes here; BOT_LONG_SECONDS=1200 for the full twenty.
TEST_F(BotSurvivalTest, ALongTwoWaySessionStaysFiniteAndNearTheOrigin) {
    StartBotRaces(true);
    pf::Random::InitState(11u);
    zx::SetRunSelection(1, std::nullopt);
    engine->LoadSceneImmediate(2);
    const int seconds = EnvInt("BOT_LONG_SECONDS", 180);
    int runs = 0;
    double driven = 0.0, lastEnd = 0.0;
    std::string why;
    for (int step = 0; step < seconds * 2; ++step) {
        // Real seconds: a game over stops the game clock until the restart.
        StepRealSeconds(0.5);
        while (auto line = zx::TakeRaceSummary()) {
            ++runs;
            lastEnd = step * 0.5;
            driven += double(nlohmann::json::parse(*line)["distance_km"]);
        }
        ASSERT_TRUE(WorldIsSane(why)) << why << " after " << step / 2 << " s";
    }
    const auto current = zx::CurrentRaceSummary();
    ASSERT_TRUE(current.has_value()) << "still in a race at the end";
    const auto now = nlohmann::json::parse(*current);
    if (now["end"] == "running")
        driven += double(now["distance_km"]);
    else
        EXPECT_GT(lastEnd, seconds - 10.0) << "the session stopped after run " << runs;
    EXPECT_GT(driven, seconds * 30.0 / 3600.0) << "over 30 km/h on average, restarts and countdowns included";
    std::printf("%d s of two-way bot racing, %d runs ended, %.1f km driven; now %s\n", seconds, runs, driven,
                current->c_str());
}

} // namespace
