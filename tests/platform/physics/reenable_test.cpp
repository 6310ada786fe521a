// Pooled objects are switched off and on again all through a race: a body or collider enabled
// again must behave exactly as a new one would, and a warm world must not allocate for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/Collision.h"
#include "support/PhysicsFixture.h"

using namespace pf;

namespace {

class Recorder : public Component {
    PF_COMPONENT(Recorder)
public:
    std::vector<std::string> stays;
    std::vector<std::string> enters;
    void OnTriggerStay(Collider& other) override { stays.push_back(other.gameObject()->name); }
    void OnCollisionEnter(const Collision& c) override { enters.push_back(c.gameObject->name); }
};

class ReEnable : public zxtest::PhysicsFixture {
protected:
    /// A traffic car's layout: the body and its box on the root, a look-ahead trigger riding on a child.
    Rigidbody* Car(const Vector3& at) {
        Rigidbody* car = Body("Car", at, {2, 1, 4});
        GameObject* ahead = scene().CreateObject("LookAhead", car->gameObject());
        ahead->SetLocalPosition({0, 0.2f, 5}); // clear of the road
        auto* trig = ahead->AddComponent<BoxCollider>();
        trig->size = {2, 1, 4};
        trig->isTrigger = true;
        lookAhead = ahead->AddComponent<Recorder>();
        log = car->gameObject()->AddComponent<Recorder>();
        return car;
    }
    Recorder* log = nullptr;
    Recorder* lookAhead = nullptr;
};

TEST_F(ReEnable, BodySwitchedBackOnCollidesAndTriggersAtItsNewPose) {
    Ground();
    GameObject* obstacle = Box("Obstacle", {40, 0.5f, 6}, {2, 1, 2});
    Rigidbody* car = Car({0, 2, 0});
    Steps(60);
    ASSERT_EQ(log->enters, std::vector<std::string>{"Ground"});
    EXPECT_TRUE(lookAhead->stays.empty());

    car->SetVelocity({0, 0, 4});
    Steps(5);
    car->gameObject()->SetActive(false);
    EXPECT_EQ(world->bodyCount(), 0u);
    EXPECT_EQ(world->colliderCount(), 2u) << "only the ground and the obstacle are left";
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20.0f, 1) && hit.rigidbody == car);

    // Placed again elsewhere while off, heavier, with the velocity a spawner gives it.
    car->gameObject()->SetPositionAndRotation({40, 3, 0}, Quaternion::Identity());
    car->mass = 5.0f;
    car->SetVelocity({0, 0, 1});
    car->gameObject()->SetActive(true);
    EXPECT_EQ(world->bodyCount(), 1u);
    EXPECT_EQ(world->colliderCount(), 4u);
    EXPECT_NEAR(car->velocity().z, 1.0f, 1e-5f);
    EXPECT_NEAR(car->velocity().y, 0.0f, 1e-5f);
    EXPECT_EQ(car->position(), Vector3(40, 3, 0));
    ASSERT_TRUE(Physics::Raycast({40, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, car);
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20.0f) && hit.rigidbody == car)
        << "nothing is left at the old pose";

    // It falls, lands again (a new contact), and its trigger sees what is ahead of the new pose.
    car->SetVelocity({});
    Steps(60);
    EXPECT_EQ(log->enters, (std::vector<std::string>{"Ground", "Ground"}));
    EXPECT_NEAR(car->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(car->position().x, 40.0f, 0.05f);
    ASSERT_FALSE(lookAhead->stays.empty());
    for (const auto& n : lookAhead->stays)
        EXPECT_NE(n, "Car") << "the trigger still skips its own body";
    EXPECT_EQ(lookAhead->stays.back(), obstacle->name);
}

TEST_F(ReEnable, VelocityIsKeptOverASwitchUnlessSetWhileOff) {
    Rigidbody* car = Car({0, 0, 0});
    car->useGravity = false;
    car->SetVelocity({0, 0, 8});
    Steps(3);
    car->gameObject()->SetActive(false);
    car->gameObject()->SetActive(true);
    EXPECT_NEAR(car->velocity().z, 8.0f, 1e-4f);
    car->isKinematic = true;
    car->gameObject()->SetActive(false);
    car->gameObject()->SetActive(true);
    EXPECT_EQ(car->velocity(), Vector3::Zero()) << "a kinematic body comes back still";
    car->isKinematic = false;
    float z = car->position().z;
    Steps(5);
    EXPECT_NEAR(car->position().z, z, 1e-4f);
}

TEST_F(ReEnable, FixedColliderSwitchedBackOnTakesItsNewPoseAndSize) {
    GameObject* wall = Box("Wall", {0, 0, 10}, {4, 4, 0.02f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    wall->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    wall->SetPosition({0, 0, 20});
    wall->GetComponent<BoxCollider>()->size = {4, 4, 4};
    wall->SetActive(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 18.0f, 1e-3f) << "a thick box, not the thin one it was";
    EXPECT_EQ(hit.gameObject, wall);

    // A fixed trigger switched off and on reports a body inside it again.
    GameObject* volume = Box("Volume", {0, 0, -10}, {4, 4, 4}, 0, /*trigger=*/true);
    auto* volumeLog = volume->AddComponent<Recorder>();
    Rigidbody* rb = Body("Crate", {0, 0, -10}, {1, 1, 1});
    rb->useGravity = false;
    Steps(2);
    volume->SetActive(false);
    Steps(2);
    volumeLog->stays.clear();
    volume->SetActive(true);
    Steps(2);
    EXPECT_EQ(volumeLog->stays, (std::vector<std::string>{"Crate", "Crate"}));
}

TEST_F(ReEnable, AWarmWorldAllocatesNothingForSwitchingACarOffAndOn) {
    Ground();
    Rigidbody* car = Car({0, 0.5f, 0});
    Rigidbody* other = Car({10, 0.5f, 0});
    GameObject* go = car->gameObject();
    auto cycle = [&](float x) {
        go->SetActive(false);
        Steps(1);
        go->SetPositionAndRotation({x, 0.5f, 0}, Quaternion::Identity());
        go->SetActive(true);
        Steps(2);
    };
    for (int i = 0; i < 3; ++i)
        cycle(float(i)); // grows the lists and the pair cache once
    uint64_t before = PhysicsWorld::BulletAllocationCount();
    for (int i = 0; i < 20; ++i)
        cycle(float(i % 4));
    EXPECT_EQ(PhysicsWorld::BulletAllocationCount() - before, 0u);
    EXPECT_EQ(world->bodyCount(), 2u);

    // Destroying a switched-off car (and leaving one off when the world goes) frees what it kept.
    go->SetActive(false);
    Destroy(go);
    other->gameObject()->SetActive(false);
    StepFrames(1, 0.0);
    EXPECT_EQ(world->bodyCount(), 0u);
    EXPECT_EQ(world->colliderCount(), 1u);
}

} // namespace

// A race switches its pooled traffic on for the first time mid-race and crashes it together: the
// pairs, manifolds, islands and solver batches of a bigger pile-up than the world has seen so far
// must fit what the world set aside when it was made.
TEST_F(ReEnable, APileUpOfPooledCarsMakesNoBulletAllocation) {
    constexpr int kCars = 24; // more than ever pile up in a race
    Ground();
    std::vector<GameObject*> cars;
    for (int i = 0; i < kCars; ++i)
        cars.push_back(Car({float(i) * 30.0f, 0.5f, 0})->gameObject());
    Steps(2);
    for (GameObject* go : cars)
        go->SetActive(false); // the pool at the start of a race
    Steps(1);

    uint64_t before = PhysicsWorld::BulletAllocationCount();
    // Two leaning columns side by side: they topple into each other and onto the road.
    for (int i = 0; i < kCars; ++i) {
        cars[size_t(i)]->SetPositionAndRotation(
            {float(i % 2) * 1.5f + float(i) * 0.05f, 0.6f + float(i / 2), 0}, Quaternion::Identity());
        cars[size_t(i)]->SetActive(true);
    }
    Steps(180);
    EXPECT_EQ(PhysicsWorld::BulletAllocationCount() - before, 0u);
    EXPECT_EQ(world->bodyCount(), size_t(kCars));
}
