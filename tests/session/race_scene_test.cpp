/*
 * Loads the game's real race scenes without a display and checks that a race comes up complete and
 * repeatable. The fixture installs the game on the engine, then each test loads a scene by its
 * build index and reads the session, pools and player car through their global instances. These
 * are looked up again after each load, since every scene brings its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/EngineFixture.h"

#include "content/BuildList.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/PlayWhenMade.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerHandler.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_SceneManager.h"
#include "world/VX_RoadPooling.h"
#include "world/VX_TrafficCar.h"
#include "world/VX_TrafficPooling.h"

namespace {

// The real race locations, loaded headless as the game loads them.
class RaceSceneTest : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        zx::InstallGame(*engine, true);
    }
    // The pool keeps all its cars and switches their objects on and off, so the list size alone
    // says nothing about traffic on the road.
    int ActiveTraffic() {
        int n = 0;
        for (auto& c : VX_TrafficPooling::Instance()->_trafficCars)
            n += c->gameObject()->activeSelf();
        return n;
    }
};

TEST_F(RaceSceneTest, EveryLocationStartsARaceWithTrafficAndRoad) {
    for (int index = 2; index <= 4; ++index) {
        engine->LoadSceneImmediate(index);
        VX_GamePlayHandler* session = VX_GamePlayHandler::Instance();
        ASSERT_NE(session, nullptr) << index;
        // Both sides are booleans: scene 2 must be the day one, and 3 and 4 must be at night.
        EXPECT_EQ(session->dayOrNight == VX_GamePlayHandler::DayOrNight::Night, index != 2) << index;
        ASSERT_NE(VX_TrafficPooling::Instance(), nullptr);
        EXPECT_EQ(VX_TrafficPooling::Instance()->_trafficCars.size(), 0u) << "built when the pool starts";
        // Long enough for the countdown to end, the pools to fill and the car to roll past z = 20.
        StepSeconds(6.0);
        DRV_CarControllerV3* car = DRV_SceneManager::ActivePlayer();
        ASSERT_NE(car, nullptr);
        EXPECT_TRUE(session->gameStarted);
        EXPECT_EQ(VX_TrafficPooling::Instance()->_trafficCars.size(), 40u);
        EXPECT_EQ(VX_RoadPooling::Instance()->roads.size(), 8u);
        EXPECT_FLOAT_EQ(VX_RoadPooling::Instance()->roadLength[0], 60.0f);
        EXPECT_GT(ActiveTraffic(), 5) << index;
        const pf::Vector3 p = car->gameObject()->position();
        EXPECT_LT(std::fabs(p.y), 2.0f) << "the car rests on the road";
        EXPECT_GT(p.z, 20.0f) << "and rolls forward";
        EXPECT_NE(pf::Camera::main(), nullptr);
        EXPECT_NE(scene().Find("Main Camera/Audio Listener"), nullptr);
    }
}

// A race plays the loop picked ahead for it (the one the menu makes), and takes it: the next race
// draws its own again. Picked ahead or not, the race draws the same from the game's stream.
TEST_F(RaceSceneTest, ARacePlaysTheLoopPickedAheadForItAndDrawsTheSame) {
    // Gives an empty name when the music or its maker component is missing, so a broken scene
    // fails a comparison instead of crashing the test.
    const auto raceLoop = [] {
        pf::AudioSource* music = VX_GamePlayHandler::Instance()->gameplaySoundtrack.Get();
        auto* maker = music ? music->gameObject()->GetComponent<pf::PlayWhenMade>() : nullptr;
        return maker ? maker->clipName : std::string();
    };
    pf::Random::InitState(5);
    const std::string next = VX_GamePlayHandler::NextSoundtrack();
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(VX_GamePlayHandler::NextSoundtrack(), next) << "kept until a race takes it";
    engine->LoadSceneImmediate(2);
    EXPECT_EQ(raceLoop(), next);
    // The next random value serves as a mark of how far the stream has advanced. With the same
    // seed, it matches only if both ways of choosing the loop leave the stream in the same place.
    const float drawnAhead = pf::Random::Value();

    // Same seed, but nothing is picked ahead this time, so the race has to choose its own loop.
    pf::Random::InitState(5);
    engine->LoadSceneImmediate(2);
    EXPECT_FALSE(raceLoop().empty());
    EXPECT_EQ(pf::Random::Value(), drawnAhead);
}

} // namespace
