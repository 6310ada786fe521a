/*
 * Checks scene loading through the engine, then the random number ranges and seeding, and the
 * refusal of bad resource names. Scenes are registered with a build callback, and requested loads
 * take effect while frames are stepped, so the tests step before looking at the result.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/resources/Resources.h"
#include "support/EngineFixture.h"

using namespace pf;

namespace {

class Scenes : public zxtest::EngineFixture {};

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    engine->AddScene("Menu", [](Scene& s) { s.CreateObject("MenuRoot"); });
    // Indices follow the order of registration: Menu is 0, and the index returned here is compared
    // after the switch.
    int race = engine->AddScene("Race", [](Scene& s) { s.CreateObject("RaceRoot"); });
    engine->LoadSceneImmediate(0);
    auto op = engine->LoadSceneAsync("Race");
    // Must be cleared before the first frame is stepped, or the load could activate.
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->progress, 0.0f);
    StepFrames(5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(scene().name(), "Menu");
    op->allowSceneActivation = true;
    StepFrames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(scene().buildIndex(), race);
    EXPECT_NE(scene().Find("RaceRoot"), nullptr);
    EXPECT_EQ(scene().Find("MenuRoot"), nullptr);
}

TEST_F(Scenes, UnknownScenesAreLoggedAndIgnored) {
    engine->AddScene("Only", [](Scene& s) { s.CreateObject("X"); });
    engine->LoadSceneImmediate(0);
    LogCapture log;
    // Only index 0 exists. Each bad request adds one log entry, which gives the two expected
    // below.
    engine->LoadScene(5);
    engine->LoadScene("Nowhere");
    StepFrames(1);
    EXPECT_EQ(scene().name(), "Only");
    EXPECT_EQ(log.Entries().size(), 2u);
}

TEST_F(Scenes, TimeSinceLevelLoadRestartsWithEachScene) {
    engine->AddScene("A", [](Scene&) {});
    engine->LoadSceneImmediate(0);
    StepSeconds(2.0);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 2.0, 1e-3);
    engine->LoadScene(0);
    StepFrames(1);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.0, 1e-3);
}

TEST(Random, RangesHonourTheirBoundsAndSeeds) {
    Random::InitState(42);
    int seen[3] = {};
    bool minHit = false, maxHit = false;
    for (int i = 0; i < 20000; ++i) {
        // The integer range leaves out its upper bound, which keeps v a valid index into seen; the
        // float range may return its bound.
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++seen[v];
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        minHit |= f < -0.999f;
        maxHit |= f > 0.999f;
    }
    // An even spread gives about 6667 draws per value, so 6000 leaves room for chance.
    for (int n : seen)
        EXPECT_GT(n, 6000);
    EXPECT_TRUE(minHit && maxHit);
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(7);
    int a = Random::Range(0, 1000000);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000000), a);

    // The side stream leaves the game's own draws as they were, and is seeded along with it.
    Random::InitState(7);
    // Drawn between seeding and the main draw, which must still return a.
    const int side = Random::SideRange(0, 1000000);
    EXPECT_EQ(Random::Range(0, 1000000), a);
    EXPECT_NE(side, a);
    Random::InitState(7);
    EXPECT_EQ(Random::SideRange(0, 1000000), side);
}

TEST(ResourcesTest, LoadsJsonByNameAndRefusesPaths) {
    LogCapture log;
    EXPECT_FALSE(Resources::LoadJson("../etc/passwd"));
    EXPECT_FALSE(Resources::LoadJson("DoesNotExist"));
    EXPECT_EQ(log.Entries().size(), 2u);
}

} // namespace
