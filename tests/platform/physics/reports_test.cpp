/*
 * Checks the trigger and collision reports that physics delivers to components. A recorder
 * component is attached to one or both sides of a pair, the world is stepped a fixed number of
 * times, and the recorded names, counts and impulses are compared with what the motion should
 * produce. A step is 0.02 s, so start positions and step counts are chosen together to place the
 * moment of contact. Reports can reach the object holding the rigidbody as well as the child that
 * owns the collider.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/Collision.h"
#include "support/PhysicsFixture.h"

using namespace pf;

namespace {

/// Records the physics reports its object receives.
class Recorder : public Component {
    PF_COMPONENT(Recorder)
public:
    std::vector<std::string> stays; ///< names of the other colliders' objects, one per report
    std::vector<Collision> enters;
    // The name is copied when the report arrives, so reading it later does not go through the
    // stored collision's object pointer.
    std::vector<std::string> enterNames;
    bool disableOnEnter = false;
    void OnTriggerStay(Collider& other) override { stays.push_back(other.gameObject()->name); }
    void OnCollisionEnter(const Collision& c) override {
        enters.push_back(c);
        enterNames.push_back(c.gameObject->name);
        // Runs last, after the report is recorded, and switches the object off while the report is
        // still being delivered.
        if (disableOnEnter) gameObject()->SetActive(false);
    }
};

class Reports : public zxtest::PhysicsFixture {};

TEST_F(Reports, TriggerReportsABodyInsideItEveryStepToBothSides) {
    GameObject* volume = Box("Volume", {0, 0, 0}, {4, 4, 4}, 0, /*trigger=*/true);
    auto* volumeLog = volume->AddComponent<Recorder>();
    Rigidbody* rb = Body("Car", {0, 0, 0}, {1, 1, 1});
    rb->useGravity = false;
    auto* carLog = rb->gameObject()->AddComponent<Recorder>();

    Steps(10);
    // One report per step and per side: ten steps give ten entries in each log, including the
    // first step.
    EXPECT_EQ(volumeLog->stays.size(), 10u);
    EXPECT_EQ(carLog->stays.size(), 10u);
    ASSERT_FALSE(volumeLog->stays.empty());
    EXPECT_EQ(volumeLog->stays.front(), "Car");
    EXPECT_EQ(carLog->stays.front(), "Volume");

    // Out of the volume: the reports stop.
    rb->SetPosition({0, 0, 10});
    // Cleared after the move, so whatever is recorded next comes from the new place. The body now
    // spans z 9.5 to 10.5, far past the volume's edge at z = 2.
    volumeLog->stays.clear();
    Steps(3);
    EXPECT_TRUE(volumeLog->stays.empty());
}

TEST_F(Reports, TriggerOnAMovingBodyFollowsItAndSkipsItsOwnBody) {
    // A traffic car: body on the root, a look-ahead trigger on a child that rides along.
    Rigidbody* car = Body("Traffic", {0, 0, 0}, {2, 1, 4});
    car->useGravity = false;
    auto* carLog = car->gameObject()->AddComponent<Recorder>();
    GameObject* ahead = scene().CreateObject("LookAhead", car->gameObject());
    // The trigger is 6 long and centred 6 ahead, so it spans z 3 to 9, while the car's own box
    // ends at z = 2.
    ahead->SetLocalPosition({0, 0, 6});
    auto* trig = ahead->AddComponent<BoxCollider>();
    trig->size = {2, 1, 6};
    trig->isTrigger = true;
    // Its rear is at 20 - 2 = 18. The trigger's front starts at 9 and moves at 10 m/s, so they
    // meet after 0.9 s, or 45 of the 50 steps.
    Rigidbody* other = Body("Other", {0, 0, 20}, {2, 1, 4});
    other->useGravity = false;
    other->isKinematic = true;

    car->SetVelocity({0, 0, 10});
    Steps(50); // one second: the trigger has reached the other car
    ASSERT_FALSE(carLog->stays.empty()) << "the body's object hears its child trigger";
    for (const auto& n : carLog->stays)
        EXPECT_EQ(n, "Other");
    EXPECT_GT(car->position().z, 9.0f);
}

TEST_F(Reports, CollisionImpulseGrowsWithClosingSpeed) {
    float previous = 0.0f;
    for (float speed : {2.0f, 5.0f, 10.0f, 20.0f}) {
        SCOPED_TRACE(speed);
        GameObject* wall = Box("Wall", {0, 0, 5}, {10, 10, 1});
        auto* wallLog = wall->AddComponent<Recorder>();
        // Leaves a gap of one and a half steps of travel between the two faces. At speed 10 that
        // is 10 * 0.02 * 1.5 = 0.3, so the centre starts at 3.7 and contact comes during the
        // second step.
        Rigidbody* rb = Body("Car", {0, 0, 5 - 0.5f - 0.5f - speed * 0.02f * 1.5f}, {1, 1, 1}, 1000.0f);
        auto* carLog = rb->gameObject()->AddComponent<Recorder>();
        rb->useGravity = false;
        rb->SetVelocity({0, 0, speed});
        Steps(10);
        ASSERT_EQ(carLog->enters.size(), 1u) << "one report when the pair starts touching";
        ASSERT_EQ(wallLog->enters.size(), 1u);
        const Collision& c = carLog->enters[0];
        EXPECT_EQ(c.gameObject, wall);
        EXPECT_LT(c.impulse.z, 0.0f) << "the wall pushes the car back";
        // Seen from the car, the relative velocity is the other side's minus its own: 0 - speed.
        EXPECT_NEAR(c.relativeVelocity.z, -speed, 0.05f * speed);
        // Both sides get the same impulse with opposite signs.
        EXPECT_NEAR(wallLog->enters[0].impulse.z, -c.impulse.z, 1e-3f);
        float j = c.impulse.Magnitude();
        EXPECT_GT(j, previous * 1.5f);
        // A 1000 kg box stopped dead against a fixed wall: about m·v.
        EXPECT_NEAR(j, 1000.0f * speed, 0.25f * 1000.0f * speed);
        // Taken before the objects are destroyed, because c refers into the car's recorder. The
        // next speed then meets a new wall, not the old one.
        previous = j;
        Destroy(wall);
        Destroy(rb->gameObject());
        StepFrames(1);
    }
}

TEST_F(Reports, RestingContactReportsOnceAndTheRigidBodysObjectHearsItsParts) {
    Ground();
    Rigidbody* rb = Body("Crate", {0, 2, 0}, {1, 1, 1});
    auto* bodyLog = rb->gameObject()->AddComponent<Recorder>();
    GameObject* part = scene().CreateObject("Skid", rb->gameObject());
    part->SetLocalPosition({0, -0.6f, 0});
    part->AddComponent<BoxCollider>()->size = {1, 0.2f, 1};
    auto* partLog = part->AddComponent<Recorder>();
    Steps(150);
    // Only the skid touches the ground: its underside is 0.7 below the centre, the body's box only
    // 0.5. So the single entry on the body comes from its child.
    EXPECT_EQ(bodyLog->enters.size(), 1u);
    EXPECT_EQ(partLog->enters.size(), 1u);
    ASSERT_FALSE(bodyLog->enterNames.empty());
    EXPECT_EQ(bodyLog->enterNames[0], "Ground");
    EXPECT_NEAR(rb->position().y, 0.7f, 0.03f) << "rests on the skid, below the box";
}

TEST_F(Reports, KinematicBodyIgnoresImpacts) {
    // At 10 kg against a 1000 kg ball, this wall would be thrown back if it were an ordinary
    // moving body.
    Rigidbody* wall = Body("Kinematic", {0, 0, 3}, {4, 4, 1}, 10.0f);
    wall->isKinematic = true;
    auto* wallLog = wall->gameObject()->AddComponent<Recorder>();
    Rigidbody* ball = Body("Ball", {0, 0, 0}, {1, 1, 1}, 1000.0f);
    ball->useGravity = false;
    ball->SetVelocity({0, 0, 30});
    Steps(30);
    EXPECT_EQ(wall->position(), Vector3(0, 0, 3));
    EXPECT_EQ(wall->gameObject()->position(), Vector3(0, 0, 3));
    EXPECT_EQ(wallLog->enters.size(), 1u);
    EXPECT_LT(ball->velocity().z, 1.0f) << "the moving body bounced off";
    // The wall's near face is at 3 - 0.5 = 2.5. Unstopped, the ball would cover 30 * 0.6 = 18
    // units.
    EXPECT_LT(ball->position().z, 2.5f);
}

TEST_F(Reports, ObjectSwitchedOffByAReportLeavesCleanly) {
    Ground();
    Rigidbody* a = Body("A", {0, 1, 0}, {1, 1, 1});
    auto* log = a->gameObject()->AddComponent<Recorder>();
    log->disableOnEnter = true;
    Steps(60);
    EXPECT_EQ(log->enters.size(), 1u);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(world->bodyCount(), 0u);
    // Steps on with the body gone, so a leftover contact or pointer to it would have a chance to
    // show.
    Steps(5);
}

TEST_F(Reports, IgnoredLayersNeitherTouchNorReport) {
    Physics::IgnoreLayerCollision(8, 9);
    GameObject* wall = Box("Wall", {0, 0, 3}, {4, 4, 1}, 9);
    auto* log = wall->AddComponent<Recorder>();
    Rigidbody* ball = Body("Ghost", {0, 0, 0}, {1, 1, 1}, 1.0f, 8);
    ball->useGravity = false;
    ball->SetVelocity({0, 0, 10});
    Steps(50);
    EXPECT_TRUE(log->enters.empty());
    // Ten units per second for one second carries the ball to about z = 10; a wall that collided
    // would hold its centre near 2.
    EXPECT_GT(ball->position().z, 8.0f);
}

} // namespace
