/*
 * Checks how the traffic pool creates, places and recycles its cars, ranks lanes and answers
 * automation paths. Build loads the scene, and the first stepped frame creates the cars, so tests
 * step once before they read the pool. After that most tests call ReAlignTraffic or AnimateTraffic
 * directly. Placement is random, so it is repeated many times and checked by range and by the set
 * of values seen. The camera is moved by hand, since ahead and behind are measured from it.
 */
#include <gtest/gtest.h>

#include <set>

#include "world/RaceFixture.h"

#include "world/VX_TrafficPooling.h"

#include "platform/app/Automation.h"

namespace {

using Mode = VX_GamePlayHandler::Mode;

class TrafficPoolTest : public zxtest::RaceFixture {
protected:
    // Each call replaces `handler`, `camera` and `pool`, so a test may build twice but must fetch
    // its cars again afterwards. A count of 0 is allowed and gives no cars.
    VX_TrafficPooling* Build(Mode mode, std::vector<std::pair<std::string, int>> kinds,
                             const float (&lanes)[4] = kLaneX, bool started = true) {
        LoadScene([&](pf::Scene& s) {
            handler = AddQuietHandler(s, mode, started);
            camera = AddCamera(s, 0.0f);
            pool = s.CreateObject("Traffic Pool")->AddComponent<VX_TrafficPooling>();
            AddLanes(s, *pool, lanes);
            for (auto& [name, count] : kinds)
                pool->trafficCars.push_back({TrafficTemplate(name), count});
        });
        return pool;
    }
    VX_TrafficCar* Car(size_t i) { return pool->_trafficCars[i].Get(); }
    VX_GamePlayHandler* handler = nullptr;
    pf::GameObject* camera = nullptr;
    VX_TrafficPooling* pool = nullptr;
};

TEST_F(TrafficPoolTest, CreatesEachTemplateFrequenceTimesDormantUnderTheContainer) {
    Build(Mode::OneWay, {{"Sedan", 1}, {"Van", 0}, {"Bus", 3}}, kLaneX, /*started=*/false);
    StepFrames(1);
    // 1 + 0 + 3 = 4: the Van leaves no gap, and the cars keep the order of the templates.
    ASSERT_EQ(pool->_trafficCars.size(), 4u);
    EXPECT_EQ(Car(0)->gameObject()->name, "Sedan(Copy)");
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(Car(i)->gameObject()->name, "Bus(Copy)");
    for (auto& c : pool->_trafficCars) {
        EXPECT_FALSE(c->gameObject()->activeSelf());
        EXPECT_EQ(c->gameObject()->parent(), pool->container.Get());
        EXPECT_EQ(c->gameObject()->position(), pf::Vector3::Zero());
        ASSERT_TRUE(c->triggerCollider) << "wake-up ran before the car was put to sleep";
    }
    EXPECT_EQ(pool->container->name, "Traffic Container");
    // This leaves the cars at z 0 a full 100 m behind, well past the 15 m limit, so a started race
    // would recycle them.
    camera->SetPosition({0, 3, 100});
    StepFrames(2);
    EXPECT_FALSE(Car(0)->gameObject()->activeSelf()) << "no recycling before the race starts";
}

TEST_F(TrafficPoolTest, PlacesAheadInWholeMetresBetween300And374) {
    Build(Mode::OneWay, {{"Sedan", 1}});
    StepFrames(1);
    std::set<int> seen;
    std::set<float> xs;
    // There are 75 possible distances, so 400 draws make it unlikely that either end is missed.
    for (int i = 0; i < 400; ++i) {
        pool->ReAlignTraffic(Car(0));
        const pf::Vector3 p = Car(0)->gameObject()->position();
        const float ahead = p.z - camera->position().z;
        ASSERT_EQ(ahead, std::floor(ahead));
        ASSERT_GE(ahead, 300.0f);
        ASSERT_LE(ahead, 374.0f);
        seen.insert(int(ahead));
        xs.insert(p.x);
        // The lane number must match the x position, because lane changes start from it.
        EXPECT_FLOAT_EQ(p.x, kLaneX[Car(0)->currentLine]);
        EXPECT_FLOAT_EQ(p.y, 0.5f);
    }
    EXPECT_TRUE(seen.count(300) && seen.count(374)) << "both ends drawn";
    EXPECT_EQ(xs.size(), 4u) << "every lane used";
}

TEST_F(TrafficPoolTest, RecyclesStrictlyBeyond15mBehindOr400mAhead) {
    Build(Mode::OneWay, {{"Sedan", 1}});
    StepFrames(1);
    pf::GameObject* car = Car(0)->gameObject();
    struct Case {
        float carZ;
        bool moved;
    } cases[] = {{985.0f, false}, {984.99f, true}, {1400.0f, false}, {1400.01f, true}};
    // With the camera at 1000 the limits are 985 behind and 1400 ahead. A car exactly on a limit
    // stays.
    camera->SetPosition({0, 3, 1000.0f});
    for (const Case& c : cases) {
        car->SetActive(true);
        car->SetPosition({1.75f, 0.5f, c.carZ});
        pool->AnimateTraffic();
        // A new placement lands between 1300 and 1374, which is none of the case positions, so a
        // changed z reliably means that the car was recycled.
        EXPECT_EQ(car->position().z != c.carZ, c.moved) << c.carZ;
    }
}

TEST_F(TrafficPoolTest, TwoWayFacesOncomingOnLanesAtOrLeftOfTheCentre) {
    // Lane 1 lies exactly on the centre and lane 2 just right of it, which pins the rule to x <= 0
    // for oncoming traffic.
    const float lanes[4] = {-3.5f, 0.0f, 0.01f, 3.5f};
    Build(Mode::TwoWay, {{"Sedan", 1}}, lanes);
    StepFrames(1);
    pf::GameObject* car = Car(0)->gameObject();
    int checked = 0;
    for (int i = 0; i < 200; ++i) {
        pool->ReAlignTraffic(Car(0));
        const int lane = Car(0)->currentLine;
        const float fz = car->forward().z;
        if (lane <= 1)
            EXPECT_NEAR(fz, -1.0f, 1e-5f) << "lane x " << lanes[lane];
        else
            EXPECT_NEAR(fz, 1.0f, 1e-5f) << "lane x " << lanes[lane];
        // One bit per lane; 0xF at the end proves that each of the four lanes was drawn and its
        // heading checked.
        checked |= 1 << lane;
    }
    EXPECT_EQ(checked, 0xF);

    // The mode is switched on the running handler, so it must be read at each placement. Outside
    // two-way mode the left lanes face forward too.
    handler->mode = Mode::Bomb;
    for (int i = 0; i < 20; ++i) {
        pool->ReAlignTraffic(Car(0));
        EXPECT_NEAR(car->forward().z, 1.0f, 1e-5f);
    }
}

TEST_F(TrafficPoolTest, APlacementInsideAnotherCarsBoxStaysInactiveUntilPassed) {
    // Four equal lanes leave the distance as the only thing that varies between placements.
    const float oneLane[4] = {1.75f, 1.75f, 1.75f, 1.75f};
    Build(Mode::OneWay, {{"Sedan", 2}}, oneLane);
    StepFrames(1);
    pf::GameObject* a = Car(0)->gameObject();
    pf::GameObject* b = Car(1)->gameObject();
    // Car A sits where every placement of B lands (one lane, 300..374 m ahead; its box is 16 m long).
    a->SetActive(true);
    a->SetPosition({1.75f, 0.5f, 330.0f});
    int rejected = 0;
    for (int i = 0; i < 50; ++i) {
        pool->ReAlignTraffic(Car(1));
        const float dz = b->position().z - 330.0f;
        // A's box covers 328 to 344. B at 314 covers 312 to 328 and just touches it, so dz = -16
        // is still an overlap, and the same holds at +16.
        const bool overlaps = dz >= -16.0f && dz <= 16.0f; // two boxes each from -2 to +14 about their pivot
        EXPECT_EQ(!b->activeSelf(), overlaps) << dz;
        rejected += overlaps;
    }
    EXPECT_GT(rejected, 0);
    // A rejected car is not retried while the camera is near it.
    for (int i = 0; i < 200 && b->activeSelf(); ++i)
        pool->ReAlignTraffic(Car(1));
    ASSERT_FALSE(b->activeSelf());
    const float z = b->position().z;
    // B is now 100 m ahead, inside both recycling limits. It must keep its place and stay switched
    // off, or a car would appear in plain view.
    camera->SetPosition({0, 3, z - 100.0f});
    pool->AnimateTraffic();
    EXPECT_FLOAT_EQ(b->position().z, z);
    EXPECT_FALSE(b->activeSelf());
}

TEST(BoundsExtensionTest, NearestPointOfTheTargetInsideTheBox) {
    pf::GameObject* t = pf::TemplateLibrary::Create("Pivot");
    t->SetPosition({0, 0, 0});
    // This box reaches from -5 to 5 in z. The first target starts at 4.5 and the second at 6. The
    // third surrounds the box, so none of its corners lies inside.
    const pf::Bounds mine({0, 0, 0}, {2, 2, 10});
    EXPECT_TRUE(VX_BoundsExtension::ContainBounds(*t, mine, pf::Bounds({0, 0, 5.5f}, {2, 2, 2}))); // touching
    EXPECT_FALSE(VX_BoundsExtension::ContainBounds(*t, mine, pf::Bounds({0, 0, 7.0f}, {2, 2, 2}))); // apart
    EXPECT_TRUE(VX_BoundsExtension::ContainBounds(*t, mine, pf::Bounds({0, 0, 0}, {50, 50, 50})));  // around
    pf::TemplateLibrary::Clear();
}

// Forty cars share a handful of names: automation reaches one by its place in the pool.
TEST_F(TrafficPoolTest, AutomationAddressesAPooledCarByItsIndex) {
    Build(Mode::OneWay, {{"Sedan", 3}});
    StepFrames(1);
    Car(2)->gameObject()->SetPosition({1.75f, 0.5f, 42.0f});
    EXPECT_EQ(pf::Automation::ResolvePath("@traffic/2"), Car(2)->gameObject());
    // A path may go on to a child of the car, and quotes around it are accepted.
    EXPECT_EQ(pf::Automation::ResolvePath("\"@traffic/2/TriggerVolume\""),
              Car(2)->triggerCollider->gameObject());
    // With three cars the valid indices are 0 to 2. A wrong or absent index gives null, not some
    // other car.
    for (const char* bad : {"@traffic/3", "@traffic/x", "@traffic/-1", "@traffic"})
        EXPECT_EQ(pf::Automation::ResolvePath(bad), nullptr) << bad;
}

// Each direction has a fast lane (nearest the middle, or leftmost on a one-way road) and a slow
// outer one; heavy vehicles are placed only in the slow half, and top speeds spread by lane.
TEST_F(TrafficPoolTest, LanesRankByDirectionAndHeavyVehiclesKeepRight) {
    struct Case {
        Mode mode;
        // Rank 0 is the fast lane. On a two-way road each direction has two lanes ranked outwards
        // from the middle, hence {1, 0, 0, 1} with a count of 2.
        int rank[4];
        int count;
        // The slow half holds the ranks from count / 2 up: ranks 2 and 3 of four, or rank 1 of
        // two.
        std::set<int> slowLanes;
    } cases[] = {
        {Mode::OneWay, {0, 1, 2, 3}, 4, {2, 3}},
        {Mode::TwoWay, {1, 0, 0, 1}, 2, {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Build(c.mode, {{"Lorry", 1}});
        StepFrames(1);
        pool->laneSpeedSpread = 0.1f;
        for (int lane = 0; lane < 4; ++lane) {
            EXPECT_EQ(pool->RankOf(lane).rank, c.rank[lane]) << lane;
            EXPECT_EQ(pool->RankOf(lane).count, c.count) << lane;
        }
        VX_TrafficCar* lorry = Car(0);
        lorry->keepsRight = true;
        std::set<int> used;
        for (int i = 0; i < 200; ++i) {
            pool->ReAlignTraffic(lorry);
            used.insert(lorry->currentLine);
            // The slowest lane rolls 10 % below the base roll of 10..15 m/s.
            ASSERT_GE(lorry->maximumSpeed, 9.0f - 1e-4f);
            // In the slowest lane the top is 15 * 0.9 = 13.5. For the other lanes 15 * 1.1 = 16.5
            // is used as a loose upper limit.
            ASSERT_LE(lorry->maximumSpeed,
                      15.0f * (c.rank[lorry->currentLine] == c.count - 1 ? 0.9f : 1.1f) + 1e-4f);
        }
        EXPECT_EQ(used, c.slowLanes);
    }
}

// A mode may run the traffic faster and thinner: only the share `density` of the pool is placed.
TEST_F(TrafficPoolTest, AModeScalesTopSpeedsAndThinsThePool) {
    Build(Mode::Bomb, {{"Sedan", 4}});
    // The entry is a speed factor and then the share of the pool in use. Half of four cars leaves
    // two, and 10 to 15 m/s becomes 12 to 18.
    pool->modeTraffic[int(Mode::Bomb)] = {1.2f, 0.5f};
    StepFrames(1);
    camera->SetPosition({0, 3, 100});
    StepFrames(2);
    int placed = 0;
    // A car whose placement was rejected is inactive but has still been moved ahead, so its
    // position is checked as well as its active state.
    for (size_t i = 0; i < 4; ++i)
        placed += Car(i)->gameObject()->activeSelf() || Car(i)->gameObject()->position().z > 0;
    EXPECT_EQ(placed, 2);
    for (int i = 0; i < 100; ++i) {
        pool->ReAlignTraffic(Car(0));
        ASSERT_GE(Car(0)->maximumSpeed, 12.0f - 1e-4f);
        ASSERT_LE(Car(0)->maximumSpeed, 18.0f + 1e-4f);
    }
}

} // namespace
