/*
 * Drives pooled traffic cars through sensing, braking, lane changes, crashes and lamps. Build
 * loads the scene and fills `handler`, `pool` and `car`, so it comes first in each TrafficCarTest.
 * Most tests then set the car's state by hand and call its handlers directly, which keeps the
 * physics step out of the result: OnTriggerStay records a gap, FixedUpdate turns it into a target
 * speed and brake flag and clears it again, and Lights turns the flags into lamp intensities. The
 * tests with two cars step real frames where the whole loop matters.
 */
#include <gtest/gtest.h>

#include "world/RaceFixture.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Collision.h"
#include "platform/render/Light.h"
#include "world/VX_TrafficPooling.h"

namespace {

using Mode = VX_GamePlayHandler::Mode;
using Night = VX_GamePlayHandler::DayOrNight;
using Signals = VX_TrafficCar::SignalsOn;
using Lines = VX_TrafficCar::ChangingLines;

class TrafficCarTest : public zxtest::RaceFixture {
protected:
    // One pooled car, placed at once, with lamps: a left and a right signal, a head and a brake lamp.
    VX_TrafficCar* Build(Mode mode = Mode::OneWay, Night light = Night::Day, int copies = 1) {
        // The 10 is the base of the top speed; placement then rolls between 10 and 15 m/s.
        pf::GameObject* tmpl = TrafficTemplate("Sedan", 10.0f);
        auto* tc = tmpl->GetComponent<VX_TrafficCar>();
        // The sign of `x` decides the side a signal lamp belongs to: -0.8 is left and 0.8 is
        // right. The blinking tests depend on it.
        auto lamp = [&](const char* name, float x) {
            pf::GameObject* g = tmpl->CreateChild(name);
            g->SetLocalPosition({x, 0.6f, 2.0f});
            return pf::Ref<pf::Light>(g->AddComponent<pf::Light>());
        };
        tc->signalLights = {lamp("SignalL", -0.8f), lamp("SignalR", 0.8f)};
        tc->headLights = {lamp("Head", 0.0f)};
        tc->brakeLights = {lamp("Brake", 0.0f)};
        LoadScene([&](pf::Scene& s) {
            handler = AddQuietHandler(s, mode, true, light);
            AddCamera(s, 0.0f);
            pool = s.CreateObject("Traffic Pool")->AddComponent<VX_TrafficPooling>();
            AddLanes(s, *pool);
            pool->trafficCars.push_back({tmpl, copies});
        });
        // The pool's car list is read only after this first frame.
        StepFrames(1);
        car = pool->_trafficCars[0].Get();
        pool->ReAlignTraffic(car);
        return car;
    }
    // A second pooled car on the road, placed by hand, its timed lane changes off.
    VX_TrafficCar* Second() {
        // Needs a Build with at least two copies, otherwise there is no entry 1.
        VX_TrafficCar* other = pool->_trafficCars[1].Get();
        other->gameObject()->SetActive(true);
        other->OnReAligned();
        // The timed calls start with the first active frame, so they can be cancelled only after
        // this step; cancelling earlier would let ChangeLines start afterwards.
        StepFrames(1);
        for (VX_TrafficCar* c : {car, other})
            c->CancelInvoke("ChangeLines");
        return other;
    }
    // Looks the lamp up by name on the pooled car, not on the template it was cloned from. The
    // name must be one that Build created, as the result of Find is used without a check.
    pf::Light* Lamp(const char* name) { return car->gameObject()->Find(name)->GetComponent<pf::Light>(); }
    // A traffic-layer body `gap` metres ahead of the car.
    pf::BoxCollider* Obstacle(float gap, int layer = kTrafficLayer) {
        // The body is left unrotated, so it faces +z like a one-way car and counts as going the
        // same way. The collider is returned for passing straight to OnTriggerStay.
        pf::GameObject* o = scene().CreateObject("Obstacle");
        o->SetLayer(layer);
        o->SetPosition(car->gameObject()->position() + pf::Vector3{0, 0, gap});
        return o->AddComponent<pf::BoxCollider>();
    }
    VX_GamePlayHandler* handler = nullptr;
    VX_TrafficPooling* pool = nullptr;
    VX_TrafficCar* car = nullptr;
};

TEST_F(TrafficCarTest, WakeUpBuildsTheLookAheadBoxLayersAndSound) {
    Build();
    pf::BoxCollider* trigger = car->triggerCollider.Get();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger);
    EXPECT_EQ(trigger->gameObject()->name, "TriggerVolume");
    EXPECT_EQ(trigger->size, pf::Vector3(3.0f, 1.5f, 16.0f));
    // A 16 m box centred 6 m ahead reaches from 2 m behind the pivot to 14 m in front of it.
    EXPECT_EQ(trigger->center, pf::Vector3(0.0f, 0.0f, 6.0f));
    EXPECT_EQ(trigger->gameObject()->layer(), pf::Layers::NameToLayer("TrafficCarVolume"));
    // A lamp stands in for the car's children here: they take the traffic layer, while the
    // look-ahead box has a layer of its own.
    EXPECT_EQ(car->gameObject()->Find("SignalL")->layer(), kTrafficLayer);
    auto* body = car->rigid.Get();
    EXPECT_FLOAT_EQ(body->drag, 1.0f);
    EXPECT_FLOAT_EQ(body->angularDrag, 4.0f);
    // Height, pitch and roll are locked, which leaves the car free to move in x and z and to turn
    // about y for steering.
    EXPECT_EQ(body->constraints,
              uint32_t(pf::kFreezePositionY | pf::kFreezeRotationX | pf::kFreezeRotationZ));
    EXPECT_EQ(Lamp("Head")->cullingMask, 0u);
    auto* sound = car->engineSoundSource.Get();
    ASSERT_NE(sound, nullptr);
    EXPECT_FLOAT_EQ(sound->pitch, 1.5f);
    StepFrames(1); // the schedules start with the car's first active frame
    EXPECT_TRUE(car->IsInvoking("SpeedUp"));
    EXPECT_TRUE(car->IsInvoking("ChangeLines"));
}

TEST_F(TrafficCarTest, TargetSpeedFollowsTheMeasuredGap) {
    Build();
    // Placement rolls a random top speed, so it is fixed here to make the expected speeds exact.
    car->maximumSpeed = 20.0f;
    struct Case {
        // The fractions follow (gap - 10) / 50: 10 m gives 0, 35 m gives 25 / 50 = 0.5, and 60 m
        // gives 1.
        float gap, fraction;
    } cases[] = {{10.0f, 0.0f}, {35.0f, 0.5f}, {60.0f, 1.0f}};
    for (const Case& c : cases) {
        pf::BoxCollider* ahead = Obstacle(c.gap);
        car->OnTriggerStay(*ahead);
        car->FixedUpdate();
        EXPECT_NEAR(car->desiredSpeed, 20.0f * c.fraction, 1e-4f) << c.gap;
        // The brake flag has its own limit: 10 m and 35 m set it, 60 m does not.
        EXPECT_TRUE(car->brakingOn == (c.gap < 50.0f)) << c.gap;
        ahead->gameObject()->SetActive(false);
    }
    car->SpeedUp();
    car->FixedUpdate();
    // With nothing ahead `distance` rests at 50, and the same formula gives (50 - 10) / 50 = 0.8,
    // so 16 of 20 m/s.
    EXPECT_NEAR(car->desiredSpeed, 16.0f, 1e-4f) << "a free car cruises at 80 %";

    // Only traffic bodies count: not triggers, not other layers, not the car's own box.
    car->OnTriggerStay(*Obstacle(12.0f, pf::Layers::kRoad));
    pf::BoxCollider* ghost = Obstacle(12.0f);
    ghost->isTrigger = true;
    car->OnTriggerStay(*ghost);
    car->OnTriggerStay(*car->gameObject()->GetComponent<pf::BoxCollider>());
    // 50 is the value for a free road. Had one of the 12 m bodies been counted, the distance would
    // be 12.
    EXPECT_FLOAT_EQ(car->distance, 50.0f);
}

TEST_F(TrafficCarTest, PlacementRollsATopSpeedAndResetsTheDrive) {
    Build();
    // Top speed is random, so the range is checked over many rolls. The state is spoiled before
    // each placement, so the values checked after the loop must come from the last ReAlignTraffic
    // and not from a fresh car.
    for (int i = 0; i < 200; ++i) {
        car->crashed = true;
        car->distance = 3.0f;
        car->changingLines = Lines::Left;
        pool->ReAlignTraffic(car);
        ASSERT_GE(car->maximumSpeed, 10.0f);
        ASSERT_LE(car->maximumSpeed, 15.0f);
    }
    EXPECT_FALSE(car->crashed);
    EXPECT_FLOAT_EQ(car->distance, 50.0f);
    EXPECT_EQ(car->changingLines, Lines::Straight);
    // Placement restarts the protection clock, so a recycled car gets its half second again.
    EXPECT_FLOAT_EQ(car->spawnProtection, 0.0f);
}

TEST_F(TrafficCarTest, SpawnProtectionIgnoresHitsInTheFirstHalfSecond) {
    Build();
    const pf::Collision hit{};
    StepSeconds(0.4);
    car->OnCollisionEnter(hit);
    EXPECT_FALSE(car->crashed);
    // Together with the first 0.4 s this makes 0.501 s, just past the half second, so rounding in
    // the clock cannot decide the result.
    StepSeconds(0.1 + 1e-3);
    car->OnCollisionEnter(hit);
    EXPECT_TRUE(car->crashed);
    EXPECT_EQ(car->signalsOn, Signals::All);
    const float before = car->desiredSpeed;
    car->FixedUpdate();
    // The small margin allows for a speed that was already zero: a crashed car must not speed up,
    // but it need not slow down further.
    EXPECT_LT(car->desiredSpeed, before + 1e-6f);
    // Hazards: both signal lamps blink together.
    car->signalTimer = 0.0f;
    // The timer was set to zero to fix the blink phase. The lamps are compared with each other, so
    // the test holds whatever intensity that phase gives.
    car->Lights();
    EXPECT_FLOAT_EQ(Lamp("SignalL")->intensity, Lamp("SignalR")->intensity);
}

TEST_F(TrafficCarTest, LaneChangesStopAtTheEdgesAndSignalTheirSide) {
    Build();
    pf::GameObject* go = car->gameObject();
    struct Case {
        int lane;
        Lines ask;
    } edges[] = {{3, Lines::Right}, {0, Lines::Left}};
    // Lane 3 is the rightmost and lane 0 the leftmost, so both requests point off the road. They
    // must be dropped within the same step, before a signal is shown.
    for (const Case& c : edges) {
        car->currentLine = c.lane;
        car->changingLines = c.ask;
        go->SetPosition({kLaneX[c.lane], 0.5f, go->position().z});
        car->FixedUpdate();
        EXPECT_EQ(car->changingLines, Lines::Straight) << c.lane;
        EXPECT_EQ(car->currentLine, c.lane);
        EXPECT_EQ(car->signalsOn, Signals::Off);
    }
    car->currentLine = 1;
    go->SetPosition({kLaneX[1], 0.5f, go->position().z});
    car->changingLines = Lines::Right;
    car->FixedUpdate();
    EXPECT_EQ(car->signalsOn, Signals::Right);
    // Steering towards the right is a yaw of +5 degrees.
    EXPECT_NEAR(car->steeringAngle.EulerAngles().y, 5.0f, 1e-3f);
    car->ChangeLines(); // ignored during a change
    EXPECT_EQ(car->changingLines, Lines::Right);
    // Exactly half a metre short already counts as arrived, and the lane number changes in the
    // same step that ends the change.
    go->SetPosition({kLaneX[2] - 0.5f, 0.5f, go->position().z});
    car->FixedUpdate();
    EXPECT_EQ(car->currentLine, 2);
    EXPECT_EQ(car->changingLines, Lines::Straight);
    EXPECT_EQ(car->signalsOn, Signals::Off);
}

// A lane change ends within half a metre of the target lane's centre, whichever way it goes, and
// until then the car steers and signals towards it.
TEST_F(TrafficCarTest, ALaneChangeEndsHalfAMetreFromTheTargetLaneOnEitherSide) {
    Build();
    pf::GameObject* go = car->gameObject();
    struct Case {
        Lines side;
        int from, to;
        Signals signal;
        float yaw;
    } cases[] = {{Lines::Right, 1, 2, Signals::Right, 5.0f}, {Lines::Left, 2, 1, Signals::Left, -5.0f}};
    for (const Case& c : cases) {
        // Short of the target lane by `gap`, on the side the car comes from.
        const float towards = kLaneX[c.to] > kLaneX[c.from] ? 1.0f : -1.0f;
        auto at = [&](float gap) { go->SetPosition({kLaneX[c.to] - towards * gap, 0.5f, go->position().z}); };
        car->currentLine = c.from;
        car->changingLines = c.side;
        at(0.6f);
        car->FixedUpdate();
        EXPECT_EQ(car->currentLine, c.from) << c.from << "->" << c.to << ": still 0.6 m to go";
        EXPECT_EQ(car->changingLines, c.side);
        EXPECT_EQ(car->signalsOn, c.signal);
        // Euler angles are read back between 0 and 360, so a yaw of -5 is expected as 355.
        EXPECT_NEAR(car->steeringAngle.EulerAngles().y, c.yaw < 0 ? 360.0f + c.yaw : c.yaw, 1e-3f);
        at(0.4f);
        car->FixedUpdate();
        EXPECT_EQ(car->currentLine, c.to) << c.from << "->" << c.to << ": within half a metre";
        EXPECT_EQ(car->changingLines, Lines::Straight);
        EXPECT_EQ(car->signalsOn, Signals::Off);
    }
}

// Only a car ahead on the car's own way holds it back: two cars that drifted into each other's
// look-ahead boxes must not both stop dead.
TEST_F(TrafficCarTest, OnlyACarAheadGoingTheSameWayIsMeasured) {
    Build();
    struct Case {
        // The 1.6 m sideways rows show that the offset to the side does not decide: the same
        // offset counts 3 m ahead and is ignored when level. The last row differs from the first
        // only in its heading.
        const char* what;
        pf::Vector3 offset;
        float yaw;
        bool counts;
    } cases[] = {
        {"ahead in the lane", {0.0f, 0.0f, 12.0f}, 0.0f, true},
        {"ahead, drifted half over", {1.6f, 0.0f, 3.0f}, 0.0f, true},
        {"level beside", {1.6f, 0.0f, 0.0f}, 0.0f, false},
        {"just behind", {0.8f, 0.0f, -1.5f}, 0.0f, false},
        {"oncoming ahead", {0.0f, 0.0f, 12.0f}, 180.0f, false},
    };
    for (const Case& c : cases) {
        // Created at the car's own position, then moved, because the offsets here also have a
        // sideways part.
        pf::BoxCollider* other = Obstacle(0.0f);
        other->gameObject()->SetPosition(car->gameObject()->position() + c.offset);
        other->gameObject()->SetRotation(pf::Quaternion::Euler(0.0f, c.yaw, 0.0f));
        car->OnTriggerStay(*other);
        // A value below 50 means that the body was measured; an ignored one leaves the free-road
        // value.
        EXPECT_EQ(car->distance < 50.0f, c.counts) << c.what;
        car->FixedUpdate(); // the gap is measured afresh each step
        EXPECT_FLOAT_EQ(car->distance, 50.0f) << c.what;
        other->gameObject()->SetActive(false);
    }
    // With several ahead the nearest holds it back, in whatever order they are reported.
    car->OnTriggerStay(*Obstacle(12.0f));
    car->OnTriggerStay(*Obstacle(30.0f));
    // The farther body is reported last and must not overwrite the nearer one.
    EXPECT_NEAR(car->distance, 12.0f, 1e-4f);
}

// A side-by-side pair on the road, one drifted into the other's look-ahead box: before, each
// measured the other about 2 m away and both stood still until they were recycled.
TEST_F(TrafficCarTest, TwoCarsSideBySideBothDriveOn) {
    Build(Mode::OneWay, Night::Day, 2);
    VX_TrafficCar* other = Second();
    for (VX_TrafficCar* c : {car, other})
        c->maximumSpeed = 20.0f;
    car->gameObject()->SetPosition({kLaneX[1], 0.5f, 100.0f});
    // 2.3 m to the side and half a metre ahead: close enough for the look-ahead boxes to meet.
    other->gameObject()->SetPosition({kLaneX[1] + 2.3f, 0.5f, 100.5f});
    // The cars are moved by hand, so their lane numbers must be set to match.
    car->currentLine = 1;
    other->currentLine = 2;
    StepSeconds(3.0);
    for (VX_TrafficCar* c : {car, other}) {
        EXPECT_FALSE(c->crashed);
        // A free car with a top speed of 20 cruises at 16 m/s, so 5 leaves time to pick up speed
        // and still tells driving from creeping.
        EXPECT_GT(c->rigid->velocity().z, 5.0f) << c->gameObject()->name << " stands still";
    }
}

// A lane change is not started into a lane taken beside or just ahead (or by a faster car closing
// from just behind), and one under way is turned back when the lane fills.
TEST_F(TrafficCarTest, LaneChangesNeverCutIntoATakenLane) {
    Build(Mode::OneWay, Night::Day, 2);
    pf::GameObject* go = car->gameObject();
    VX_TrafficCar* other = Second();
    struct Case {
        const char* what;
        // `dz` is the other car's lead in metres, and the car itself drives at 10 m/s. The last
        // case closes at 20 - 10 = 10 m/s and would cover its 15 m in 1.5 s, while the car 8 m
        // behind at equal speed never gets nearer.
        float dz, otherSpeed;
        bool taken;
    } cases[] = {
        {"level beside", 0.0f, 10.0f, true},           {"just ahead", 8.0f, 10.0f, true},
        {"well ahead", 30.0f, 10.0f, false},           {"just behind, no faster", -8.0f, 10.0f, false},
        {"behind, closing fast", -15.0f, 20.0f, true},
    };
    for (const Case& c : cases) {
        go->SetPosition({kLaneX[1], 0.5f, 100.0f});
        // Earlier cases may have steered the car, so its heading is reset along with its position
        // and speed.
        go->SetRotation(pf::Quaternion::Identity());
        car->rigid->SetVelocity({0, 0, 10.0f});
        other->gameObject()->SetPosition({kLaneX[2], 0.5f, 100.0f + c.dz});
        other->rigid->SetVelocity({0, 0, c.otherSpeed});
        car->currentLine = 1;
        car->changingLines = Lines::Right;
        car->FixedUpdate();
        // The pool's answer is checked beside the car's reaction, which shows which of the two is
        // wrong when a case fails.
        EXPECT_EQ(pool->LaneTaken(*car, 2), c.taken) << c.what;
        EXPECT_EQ(car->changingLines, c.taken ? Lines::Straight : Lines::Right) << c.what;
        EXPECT_EQ(car->signalsOn, c.taken ? Signals::Off : Signals::Right) << c.what;
        EXPECT_EQ(car->currentLine, 1) << c.what;
        // A change into a free lane is still under way here and is ended by hand before the next
        // case.
        car->changingLines = Lines::Straight;
    }

    // Half-way over when the lane fills: back to the old lane, signalling that way.
    other->gameObject()->SetPosition({kLaneX[2], 0.5f, 300.0f});
    // 1.2 m out is more than the half metre that ends a change, so the way back takes further
    // steps and can be observed.
    go->SetPosition({kLaneX[1] + 1.2f, 0.5f, 100.0f});
    car->currentLine = 1;
    car->changingLines = Lines::Right;
    car->FixedUpdate();
    EXPECT_EQ(car->signalsOn, Signals::Right) << "the lane is free: the change goes on";
    other->gameObject()->SetPosition({kLaneX[2], 0.5f, 102.0f});
    car->FixedUpdate();
    // The way back is a change to the left while `currentLine` is still 1. Its target is therefore
    // lane 1 itself, not lane 0 as for an ordinary left change from there.
    EXPECT_EQ(car->changingLines, Lines::Left);
    EXPECT_EQ(car->signalsOn, Signals::Left);
    // 0.4 m is within the half metre, so the return ends here.
    go->SetPosition({kLaneX[1] + 0.4f, 0.5f, 100.0f});
    car->FixedUpdate();
    EXPECT_EQ(car->changingLines, Lines::Straight);
    EXPECT_EQ(car->currentLine, 1) << "back in its own lane";
}

TEST_F(TrafficCarTest, TwoWayTrafficNeverSteers) {
    Build(Mode::TwoWay);
    pf::GameObject* go = car->gameObject();
    // Turned to face oncoming, so a steering step would show as a forward z that moves away from
    // -1. Twenty steps let even a slow turn add up.
    go->SetRotation(pf::Quaternion::Euler(0, 180, 0));
    car->currentLine = 1;
    car->changingLines = Lines::Right;
    for (int i = 0; i < 20; ++i)
        car->FixedUpdate();
    EXPECT_NEAR(go->forward().z, -1.0f, 1e-5f);
    EXPECT_EQ(car->changingLines, Lines::Right) << "recorded, but nothing moves";
    EXPECT_EQ(car->signalsOn, Signals::Off);
}

TEST_F(TrafficCarTest, LampValuesByDayAndNight) {
    Build(Mode::OneWay, Night::Night);
    EXPECT_TRUE(car->headlightsOn);
    car->brakingOn = false;
    car->Lights();
    // At night the brake lamp doubles as a tail lamp: 0.6 when not braking and 1.0 when braking.
    EXPECT_FLOAT_EQ(Lamp("Brake")->intensity, 0.6f);
    EXPECT_FLOAT_EQ(Lamp("Head")->intensity, 1.0f);
    car->distance = 30.0f;
    // FixedUpdate must run before Lights, since it turns the 30 m gap, below the 50 m limit, into
    // the brake flag.
    car->FixedUpdate();
    car->Lights();
    EXPECT_FLOAT_EQ(Lamp("Brake")->intensity, 1.0f);

    // Clearing the two flags gives the daytime values without building a second scene.
    car->headlightsOn = false;
    car->brakingOn = false;
    car->Lights();
    EXPECT_FLOAT_EQ(Lamp("Brake")->intensity, 0.0f);
    EXPECT_FLOAT_EQ(Lamp("Head")->intensity, 0.0f);

    // Left signal: only the lamp left of the centre blinks; the right one is left alone.
    Lamp("SignalR")->intensity = 0.42f;
    // The odd 0.42 on the right lamp acts as a marker: if Lights wrote to that lamp at all, the
    // value would be gone.
    car->signalsOn = Signals::Left;
    car->signalTimer = 0.0f;
    car->Lights();
    EXPECT_FLOAT_EQ(Lamp("SignalL")->intensity, 1.0f);
    EXPECT_FLOAT_EQ(Lamp("SignalR")->intensity, 0.42f);
    // The lamp is lit at 0 on the timer and dark at 0.6, so these two points cover both halves of
    // the blink.
    car->signalTimer = 0.6f;
    car->Lights();
    EXPECT_FLOAT_EQ(Lamp("SignalL")->intensity, 0.0f);
}

} // namespace

namespace {

// Builds its own scene because it needs two templates with different speeds, which
// TrafficCarTest's Build does not offer.
class TrafficFollowTest : public zxtest::RaceFixture {};

TEST_F(TrafficFollowTest, AFasterCarBehindKeepsItsDistanceThroughTheLookAheadBox) {
    VX_TrafficPooling* pool = nullptr;
    LoadScene([&](pf::Scene& s) {
        AddQuietHandler(s, VX_GamePlayHandler::Mode::OneWay, true);
        AddCamera(s, 0.0f);
        pool = s.CreateObject("Traffic Pool")->AddComponent<VX_TrafficPooling>();
        AddLanes(s, *pool);
        pool->trafficCars.push_back({TrafficTemplate("Slow", 8.0f), 1});
        pool->trafficCars.push_back({TrafficTemplate("Fast", 20.0f), 1});
    });
    StepFrames(1);
    VX_TrafficCar* slow = pool->_trafficCars[0].Get();
    VX_TrafficCar* fast = pool->_trafficCars[1].Get();
    for (VX_TrafficCar* c : {slow, fast}) {
        c->gameObject()->SetActive(true);
        // This call rolls a new top speed, so the fixed speeds below must be set after it.
        c->OnReAligned();
    }
    slow->gameObject()->SetPosition({1.75f, 0.0f, 340.0f});
    // Same lane, 40 m behind, which is beyond the 14 m that the look-ahead box reaches. The fast
    // car therefore has to close in before it measures anything.
    fast->gameObject()->SetPosition({1.75f, 0.0f, 300.0f});
    slow->maximumSpeed = 8.0f;
    fast->maximumSpeed = 20.0f;
    bool measured = false;
    for (int i = 0; i < 60 * 20; ++i) {
        StepFrames(1);
        // The gap is cleared on each physics step, so a single look at the end could miss it; the
        // flag keeps any sighting during the 1200 frames.
        measured |= fast->distance < 50.0f;
        ASSERT_FALSE(fast->crashed) << "frame " << i << " gap "
                                    << slow->gameObject()->position().z - fast->gameObject()->position().z;
    }
    EXPECT_TRUE(measured);
    // The target speed falls to zero at a gap of 10 m. The limit of 9 leaves one metre for the car
    // to roll on while it slows.
    EXPECT_GT(slow->gameObject()->position().z - fast->gameObject()->position().z, 9.0f);
}

} // namespace
