/*
 * Checks rigid body motion: gravity, drag, frozen axes, forces, centre of mass, kinematic pushing,
 * interpolation, and joining or leaving the world. The expected values follow from the fixed step
 * of 0.02 s, so 50 steps make one second. Bodies are changed through their component, stepped by
 * the fixture and read back from both the body and its object, which have to agree when no
 * interpolation is in use. Loops that reuse one spot destroy their body and run a frame of zero
 * length, which clears it away without advancing time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Templates.h"
#include "support/PhysicsFixture.h"

using namespace pf;

namespace {

class RigidbodyTest : public zxtest::PhysicsFixture {};

TEST_F(RigidbodyTest, FallsUnderGravityAndWritesItsPoseBack) {
    Rigidbody* rb = Body("Ball", {0, 10, 0}, {1, 1, 1});
    Steps(50);
    // One second of free fall (semi-implicit Euler lands a little further than ½gt²).
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.01f);
    // Stepwise, the fall is 9.81 · 0.02² · (50 · 51 / 2), about 5.00 m against 4.91 m from the
    // formula, so the tolerance has to cover 0.1 m.
    EXPECT_NEAR(rb->position().y, 10.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_EQ(rb->gameObject()->position(), rb->position());
}

TEST_F(RigidbodyTest, DragScalesVelocityEachStep) {
    // v *= 1 / (1 + drag · dt) every step, the same for linear and angular drag.
    for (float drag : {0.0f, 0.5f, 1.0f, 4.0f}) {
        SCOPED_TRACE(drag);
        Rigidbody* rb = Body("B", {0, 0, 0}, {1, 1, 1});
        rb->useGravity = false;
        rb->drag = drag;
        rb->angularDrag = drag;
        // Raised far above the 2 rad/s used here, so that the clamp cannot be mistaken for drag.
        rb->maxAngularVelocity = 100.0f;
        rb->SetVelocity({10, 0, 0});
        rb->SetAngularVelocity({0, 2, 0});
        Steps(25);
        // With drag 1 the factor is 1/1.02 a step, or about 0.61 after 25 steps, which leaves 6.1
        // of the 10 m/s; drag 0 keeps all of it.
        float keep = std::pow(1.0f / (1.0f + drag * 0.02f), 25.0f);
        EXPECT_NEAR(rb->velocity().x, 10.0f * keep, 1e-3f);
        EXPECT_NEAR(rb->angularVelocity().y, 2.0f * keep, 1e-3f);
        Destroy(rb->gameObject());
        StepFrames(1, 0.0);
    }
}

TEST_F(RigidbodyTest, FrozenAxesStayFrozen) {
    Ground();
    // A traffic car: y position and x/z rotation frozen, struck off-centre from the side.
    Rigidbody* rb = Body("Traffic", {0, 1, 0}, {2, 1.4f, 4.5f}, 1500.0f);
    rb->constraints = kFreezePositionY | kFreezeRotationX | kFreezeRotationZ;
    rb->useGravity = false;
    Rigidbody* hitter = Body("Hitter", {-4, 1.2f, 1.5f}, {1, 1, 1}, 3000.0f);
    hitter->useGravity = false;
    hitter->SetVelocity({20, 2, 0});
    // The hitter starts 2.5 m from the car's side and moves 0.4 m a step, so after five steps it
    // is still 0.5 m short. The torque and the lift below are therefore applied just before the
    // blow, and all of them act on the frozen axes together.
    Steps(5);
    rb->AddTorque({500, 0, 800}, ForceMode::Impulse);
    // On a free body of 1500 kg this would give more than 3 m/s upwards.
    rb->AddForce({0, 5000, 0}, ForceMode::Impulse);
    Steps(60);
    EXPECT_FLOAT_EQ(rb->position().y, 1.0f);
    // Tilts the body's own up axis into the world: any roll or pitch would bring its y below 1.
    Vector3 up = rb->rotation() * Vector3::Up();
    EXPECT_NEAR(up.y, 1.0f, 1e-4f) << "no roll or pitch";
    EXPECT_GT(rb->position().x, 0.5f) << "still free to move sideways";
    EXPECT_GT(std::fabs(rb->angularVelocity().y), 0.01f) << "and to turn about the vertical axis";
    EXPECT_FLOAT_EQ(rb->angularVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(rb->angularVelocity().z, 0.0f);
}

TEST_F(RigidbodyTest, ForceModes) {
    struct Case {
        ForceMode mode;
        Vector3 expected; // velocity after one step of (10, 0, 0) on 2 kg
    } cases[] = {
        {ForceMode::Force, {10.0f / 2.0f * 0.02f, 0, 0}},
        {ForceMode::Acceleration, {10.0f * 0.02f, 0, 0}},
        {ForceMode::Impulse, {10.0f / 2.0f, 0, 0}},
        {ForceMode::VelocityChange, {10.0f, 0, 0}},
    };
    // The four cases should give 0.1, 0.2, 5 and 10 m/s: the first two modes are spread over the
    // step's 0.02 s, and Force and Impulse are also divided by the 2 kg.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Rigidbody* rb = Body("B", {0, 0, 0}, {1, 1, 1}, 2.0f);
        rb->useGravity = false;
        Steps(1); // mass taken over
        rb->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected.x, 1e-4f);
        Destroy(rb->gameObject());
        StepFrames(1, 0.0);
    }
}

TEST_F(RigidbodyTest, TorqueAccelerationIgnoresInertiaAndMaxAngularVelocityClamps) {
    Rigidbody* rb = Body("B", {0, 0, 0}, {2, 1, 4}, 1500.0f);
    rb->useGravity = false;
    rb->maxAngularVelocity = 2.5f;
    rb->angularDrag = 0.0f;
    Steps(1);
    rb->AddTorque({0, 10, 0}, ForceMode::Acceleration);
    Steps(1);
    // 10 rad/s² over one step of 0.02 s gives 0.2 rad/s, although the body is long and weighs 1500
    // kg.
    EXPECT_NEAR(rb->angularVelocity().y, 0.2f, 1e-3f);
    rb->SetAngularVelocity({0, 50, 0});
    Steps(1);
    // The 50 rad/s set by hand is cut to the limit by the step.
    EXPECT_NEAR(rb->angularVelocity().Magnitude(), 2.5f, 1e-3f);
}

TEST_F(RigidbodyTest, ForceAtPositionTurnsAndPointVelocityFollows) {
    Rigidbody* rb = Body("B", {0, 0, 0}, {1, 1, 1}, 1.0f);
    rb->useGravity = false;
    rb->maxAngularVelocity = 100.0f;
    Steps(1);
    rb->AddForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
    // Read without a step in between: an impulse changes the velocity at once.
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-4f);
    EXPECT_LT(rb->angularVelocity().y, 0.0f); // pushing +z at +x turns the box left
    Vector3 edge = rb->GetPointVelocity({1, 0, 0});
    Vector3 other = rb->GetPointVelocity({-1, 0, 0});
    // With a turn rate of w, the point at +x moves at 1 + w along z and the one at -x at 1 - w,
    // because the spin adds to the body's own motion on one side and subtracts on the other.
    EXPECT_GT(edge.z, other.z);
}

TEST_F(RigidbodyTest, CenterOfMassIsSettableAndKeepsThePose) {
    Rigidbody* rb = Body("Car", {0, 5, 0}, {2, 1, 4}, 1500.0f);
    rb->useGravity = false;
    EXPECT_EQ(rb->centerOfMass(), Vector3::Zero());
    rb->SetCenterOfMass({0, -0.4f, 0.3f});
    // Moving the centre of mass must not shift the object; the world centre is found from the
    // pose, here 5 - 0.4 = 4.6 in height.
    EXPECT_EQ(rb->position(), Vector3(0, 5, 0));
    EXPECT_NEAR(rb->worldCenterOfMass().y, 4.6f, 1e-5f);
    // Spin about the vertical axis: the object turns about the centre of mass.
    rb->SetAngularVelocity({0, 1, 0});
    Steps(50);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 0.0f, 1e-3f);
    EXPECT_NEAR(rb->worldCenterOfMass().z, 0.3f, 1e-3f);
    // The object's origin circles the centre of mass at a radius of 0.3 m. One radian of turn
    // moves it by about 0.29 m, while the centre itself stays put.
    EXPECT_GT(Vector3::Distance(rb->position(), {0, 5, 0}), 0.1f);
}

TEST_F(RigidbodyTest, MovingTheTransformByHandTeleportsTheBody) {
    Rigidbody* rb = Body("B", {0, 0, 0}, {1, 1, 1});
    rb->useGravity = false;
    rb->SetVelocity({0, 0, 5});
    Steps(1);
    rb->gameObject()->SetPosition({100, 0, 0});
    Steps(1);
    // The motion is along z, so x = 100 can come from the move by hand alone, which the step must
    // take over and not overwrite with the old pose.
    EXPECT_NEAR(rb->position().x, 100.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-4f) << "a teleport keeps the velocity";
}

TEST_F(RigidbodyTest, KinematicMovePositionPushesOthers) {
    Rigidbody* pusher = Body("Pusher", {0, 0, 0}, {2, 2, 2}, 1.0f);
    pusher->isKinematic = true;
    Rigidbody* crate = Body("Crate", {0, 0, 2.1f}, {1, 1, 1}, 1.0f);
    crate->useGravity = false;
    for (int i = 1; i <= 25; ++i) {
        // Each target is 0.1 m further and is given before its step, so the pusher travels at 5
        // m/s and reaches the crate, 0.6 m from its face, after about six steps.
        pusher->MovePosition({0, 0, 0.1f * float(i)});
        Steps(1);
    }
    EXPECT_NEAR(pusher->position().z, 2.5f, 1e-4f);
    EXPECT_NEAR(pusher->gameObject()->position().z, 2.5f, 1e-4f);
    // The pusher's front face ends at 2.5 + 1 = 3.5, so the crate's centre has to be beyond it.
    EXPECT_GT(crate->position().z, 3.5f);
}

class PoseProbe : public Component {
    PF_COMPONENT(PoseProbe)
public:
    Ref<Rigidbody> body;
    float drawnZ = 0, trueZ = 0;
    // Samples both poses within the frame, when the object holds the drawn pose and the body still
    // gives the simulated one.
    void Update() override {
        drawnZ = gameObject()->position().z;
        trueZ = body->position().z;
    }
};

TEST_F(RigidbodyTest, InterpolationDrawsBetweenStepsWhilePhysicsReadsTheTruePose) {
    Rigidbody* rb = Body("B", {0, 0, 0}, {1, 1, 1});
    rb->useGravity = false;
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    auto* probe = rb->gameObject()->AddComponent<PoseProbe>();
    probe->body = rb;
    rb->SetVelocity({0, 0, 10});
    // 0.03 s frames: steps land at uneven points of the frame.
    engine->StepFrames(20, 0.03);
    // One step at 10 m/s covers 0.2 m, which is the furthest the drawn pose may trail the
    // simulated one.
    float lag = probe->trueZ - probe->drawnZ;
    EXPECT_GT(lag, 0.0f);
    EXPECT_LE(lag, 10.0f * 0.02f + 1e-4f) << "at most one step behind";
    // The next step starts from the true pose, not the drawn one.
    float before = rb->position().z;
    Steps(1);
    // Had the step started from the drawn pose, the advance would fall short of 0.2 m by the lag.
    EXPECT_NEAR(rb->position().z - before, 0.2f, 1e-4f);
}

TEST_F(RigidbodyTest, CopiesOfTemplatesJoinTheWorldAndDisabledBodiesLeaveIt) {
    GameObject* tmpl = TemplateLibrary::Create("Crate");
    tmpl->AddComponent<BoxCollider>();
    auto* trb = tmpl->AddComponent<Rigidbody>();
    trb->mass = 3.0f;
    // Set on the template, which is not itself in the world; the copy has to start with this
    // velocity.
    trb->SetVelocity({0, 0, 7});
    GameObject* copy = Instantiate(*tmpl, Vector3(0, 20, 0), Quaternion::Identity());
    auto* rb = copy->GetComponent<Rigidbody>();
    // The count is one, not two: the copy has joined and the template has not.
    EXPECT_EQ(world->bodyCount(), 1u);
    EXPECT_NEAR(rb->velocity().z, 7.0f, 1e-5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 30, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, rb);
    copy->SetActive(false);
    EXPECT_EQ(world->bodyCount(), 0u);
    EXPECT_EQ(world->colliderCount(), 0u);
    copy->SetActive(true);
    EXPECT_EQ(world->bodyCount(), 1u);
    // The library outlives the test, so the template is removed here to keep it from later ones.
    TemplateLibrary::Clear();
}

TEST_F(RigidbodyTest, RemovingTheBodyLeavesItsCollidersFixedInPlace) {
    Rigidbody* rb = Body("B", {0, 0, 5}, {1, 1, 1});
    rb->useGravity = false;
    // Removes the component and not its object, so the box collider stays behind and is now hit
    // without a body.
    Destroy(rb);
    StepFrames(1, 0.0);
    EXPECT_EQ(world->bodyCount(), 0u);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(RigidbodyTest, SceneSwitchEmptiesTheWorld) {
    Ground();
    Body("B", {0, 1, 0}, {1, 1, 1});
    EXPECT_EQ(world->bodyCount(), 1u);
    LoadScene([](Scene& s) { s.CreateObject("Empty"); }, "Next");
    EXPECT_EQ(world->bodyCount(), 0u);
    EXPECT_EQ(world->colliderCount(), 0u);
    // An emptied world still has to step without trouble.
    Steps(2);
}

TEST_F(RigidbodyTest, BoundsAreWorldAxisAligned) {
    GameObject* go = Box("B", {1, 2, 3}, {2, 1, 4});
    go->SetRotation(Quaternion::Euler(0, 90, 0));
    // Scale acts along the object's own axes before the rotation, so doubling x widens the box
    // along world z. The bounds are then read without a step in between.
    go->SetLocalScale({2, 1, 1});
    Bounds b = go->GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.center.x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 2.0f, 1e-5f); // the 4 m side now lies along x
    EXPECT_NEAR(b.extents.z, 2.0f, 1e-5f); // the 2 m side, scaled by 2
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
}

} // namespace
