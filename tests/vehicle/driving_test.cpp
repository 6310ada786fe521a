// The test car on the test track with the real physics: what a player feels.
#include <gtest/gtest.h>

#include <cmath>

#include "content/TestCar.h"
#include "content/TestTrack.h"
#include "platform/app/Backends.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/resources/Resources.h"
#include "support/EngineFixture.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_InputManager.h"
#include "vehicle/DRV_SceneManager.h"
#include "vehicle/DRV_Settings.h"
#include "vehicle/DRV_WheelCollider.h"

namespace {

// Without this module nothing would call NewFrame, and keys set through SetKey would not become
// the state that the car reads in that frame.
class InputFrames final : public pf::EngineModule {
public:
    void BeginFrame() override { pf::Input::NewFrame(); }
};

class Driving : public zxtest::EngineFixture {
protected:
    // The settings and both modules go in before the scene loads, so they are there when the car
    // wakes up. The car spawns on the scene's first frame, so ActivePlayer is asked after one
    // step.
    void SetUp() override {
        EngineFixture::SetUp();
        pf::Input::Reset();
        DRV_InputManager::Reset();
        pf::Resources::Put<DRV_Settings>("DRV_Settings", std::make_unique<DRV_Settings>());
        engine->AddModule(std::make_unique<InputFrames>());
        engine->AddModule(pf::CreatePhysicsModule());
        LoadScene(zx::BuildTestTrack, "TestTrack");
        StepFrames(1);
        car = DRV_SceneManager::ActivePlayer();
        ASSERT_NE(car, nullptr);
        StepSeconds(1.0); // settle on the springs
    }
    // Keys are global state: without the reset a held throttle would carry over into the next
    // test. The settings are dropped after the engine, so they are still there while the scene is
    // taken down.
    void TearDown() override {
        pf::Input::Reset();
        EngineFixture::TearDown();
        pf::Resources::Forget<DRV_Settings>("DRV_Settings");
    }
    void Key(const char* name, bool down) { pf::Input::SetKey(name, down); }
    // Holds the throttle until the car reaches `kmh`.
    void AccelerateTo(float kmh, double limitSeconds = 60.0) {
        // The key stays down on return, so the car keeps accelerating until the caller releases
        // it.
        Key("Up", true);
        double t = 0;
        while (car->speed < kmh && t < limitSeconds) {
            // Sampling every 0.02 s keeps the overshoot past `kmh` small, which the tests around
            // the 30 km/h threshold depend on.
            StepSeconds(0.02);
            t += 0.02;
        }
        ASSERT_GE(car->speed, kmh) << "not reached in " << limitSeconds << " s";
    }
    // Sideways offset in metres from the centre of lane 1; positive is to the right.
    float Lateral() const { return car->gameObject()->position().x - zx::TestTrackLaneX(1); }

    DRV_CarControllerV3* car = nullptr;
};

TEST_F(Driving, SpawnsRunningAndControllableInItsLane) {
    EXPECT_TRUE(car->engineRunning);
    EXPECT_TRUE(car->canControl);
    EXPECT_NEAR(Lateral(), 0.0f, 0.05f);
    auto* box = car->GetComponent<pf::BoxCollider>();
    // Lowest point of the body box. The lower bound shows that the springs carry the body, the
    // upper one that it has come down onto them.
    float clearance = box->bounds().Min().y;
    EXPECT_GT(clearance, 0.1f) << "resting on its wheels";
    EXPECT_LT(clearance, 0.6f);
    EXPECT_LT(car->speed, 1.0f);
}

TEST_F(Driving, TopSpeedSettlesJustOverMaxspeedAndAnUpgradeLetsItGoOn) {
    AccelerateTo(240.0f, 40.0);
    float highest = 0.0f;
    for (int i = 0; i < 500; ++i) { // 10 s at the limit
        StepSeconds(0.02);
        highest = std::fmax(highest, car->speed);
    }
    EXPECT_GT(car->speed, 238.0f);
    EXPECT_LT(highest, 246.0f) << "the torque cut holds it just over 240";

    // Changed on the running car with the throttle still held: 275 is out of reach under the old
    // limit, so the new value has to take effect without a respawn.
    car->maxspeed = 280.0f;
    AccelerateTo(275.0f, 40.0);
    EXPECT_NEAR(Lateral(), 0.0f, 0.5f) << "straight as an arrow at 275 km/h";
}

TEST_F(Driving, TorqueComesOnlyOneSecondAfterStartEngine) {
    car->KillEngine();
    // The throttle is held the whole time, so the start delay is the one thing that can keep the
    // torque at zero.
    Key("Up", true);
    StepSeconds(0.5);
    car->StartEngine();
    auto* rear = car->RearLeftWheelCollider->wheelCollider();
    StepSeconds(0.9);
    EXPECT_EQ(rear->motorTorque, 0.0f);
    EXPECT_LT(car->speed, 1.0f);
    // 0.9 + 0.3 = 1.2 s after StartEngine, just past the one-second delay.
    StepSeconds(0.3);
    EXPECT_GT(rear->motorTorque, 100.0f);
    StepSeconds(1.0);
    EXPECT_GT(car->speed, 10.0f);
}

TEST_F(Driving, BrakeIsIgnoredAt25AndBitesAt31) {
    auto* front = car->FrontLeftWheelCollider->wheelCollider();
    AccelerateTo(25.0f);
    Key("Up", false);
    Key("Down", true);
    StepSeconds(0.1);
    EXPECT_EQ(front->brakeTorque, 0.0f);
    float before = car->speed;
    StepSeconds(0.5);
    EXPECT_GT(car->speed, before - 1.0f) << "coasting, not braking";
    Key("Down", false);

    AccelerateTo(31.0f);
    Key("Up", false);
    StepSeconds(0.1);
    // The 0.1 s of coasting must leave the car above 30 km/h, or the brake would be pressed on the
    // wrong side of the threshold.
    ASSERT_GT(car->speed, 30.5f);
    before = car->speed;
    Key("Down", true);
    StepSeconds(0.25);
    EXPECT_LT(car->speed, 30.0f) << "braked down to the threshold (coasting loses a fraction of that)";
    before = car->speed;
    StepSeconds(0.5);
    EXPECT_GT(car->speed, before - 1.0f) << "and below it the brake lets go";
}

TEST_F(Driving, TurnedOffTheRoadItSteersBackAndStaysCalmAtSpeed) {
    AccelerateTo(200.0f, 30.0);
    // Knock the car 10° off the road's direction.
    auto* body = car->rigid();
    pf::Quaternion yawed = pf::Quaternion::Euler(0, 10, 0);
    body->SetRotation(yawed);
    // Speed is in km/h, velocity in m/s: 200 / 3.6 is about 55.6. The velocity is turned together
    // with the body, so the car drives along its nose instead of sliding sideways.
    body->SetVelocity(yawed * pf::Vector3{0, 0, car->speed / 3.6f});
    StepFrames(1);
    // No steering key is down, so this input comes from the car itself: 10° to the right must be
    // answered with about -0.67, which is to the left.
    EXPECT_NEAR(car->steerInput, -2.0f / 3.0f, 0.1f);
    StepSeconds(4.0);
    // DeltaAngle gives the signed difference, so a heading of 359.5° counts as -0.5° and not as
    // almost a full turn.
    float heading = pf::Mathf::DeltaAngle(0.0f, car->heading);
    EXPECT_NEAR(heading, 0.0f, 1.0f) << "back on the road's heading";
    EXPECT_LT(std::fabs(body->angularVelocity().y), 0.05f) << "no wobble";
    EXPECT_GT(car->speed, 150.0f);
}

TEST_F(Driving, HeldSteeringChangesLaneAndReleasingStraightensUp) {
    AccelerateTo(150.0f, 30.0);
    Key("Right", true);
    StepSeconds(0.6);
    Key("Right", false);
    StepSeconds(3.0);
    EXPECT_GT(Lateral(), 2.0f) << "moved right by about a lane";
    EXPECT_LT(Lateral(), 6.5f) << "and not into the wall";
    EXPECT_NEAR(pf::Mathf::DeltaAngle(0.0f, car->heading), 0.0f, 1.5f);
    EXPECT_LT(std::fabs(car->rigid()->velocity().x), 0.5f) << "no sideways drift left";
}

TEST_F(Driving, AtTopSpeedTheCarDoesNotPassThroughABlockingBox) {
    car->maxspeed = 300.0f;
    // 280 km/h is about 77.8 m/s, or 1.56 m in 0.02 s: three times the depth of the 0.5 m box. A
    // check of separate positions alone could step right over it. The 30 m are covered in about
    // 0.4 s, well within the second that follows.
    AccelerateTo(280.0f, 40.0);
    pf::Vector3 p = car->gameObject()->position();
    pf::GameObject* block = scene().CreateObject("Block");
    block->SetPosition({p.x, 1.0f, p.z + 30.0f});
    auto* box = block->AddComponent<pf::BoxCollider>();
    box->size = {2.0f, 2.0f, 0.5f};
    StepSeconds(1.0);
    EXPECT_LT(car->gameObject()->position().z, p.z + 30.0f);
}

} // namespace
