/*
 * Drives a four-wheeled box car over flat ground and a ramp to check suspension, grip, steering
 * and brakes. A helper builds the car from a root body with four wheel children, and a small
 * handle sets torques and reads speed and heading. Each case lets the car settle first where that
 * matters, then applies input, steps the world and compares the motion with simple mechanics. The
 * car faces +z, a positive steer angle turns it towards +x, and 50 steps make one second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/WheelCollider.h"
#include "support/PhysicsFixture.h"

using namespace pf;

namespace {

/// A 1500 kg box car on four wheels, centred at `position`, facing +z.
struct Car {
    // Plain pointers to components in the scene: a copied handle controls the same vehicle, and
    // the handle is of no use once that vehicle is gone.
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {}; // front left, front right, rear left, rear right

    float speed() const { return body->velocity().Magnitude(); }
    // Signed speed along the nose, negative when rolling backwards; sideways and vertical motion
    // do not count, unlike in speed().
    float forwardSpeed() const {
        return Vector3::Dot(body->velocity(), body->rotation() * Vector3::Forward());
    }
    float yawDegrees() const {
        Vector3 f = body->rotation() * Vector3::Forward();
        // With x first and z second, facing +z gives 0 and facing +x gives +90 degrees.
        return std::atan2(f.x, f.z) * Mathf::kRad2Deg;
    }
    // Only the rear pair is driven and only the front pair steers, while the brakes act on all
    // four wheels.
    void Motor(float torque) { wheels[2]->motorTorque = wheels[3]->motorTorque = torque; }
    void Brake(float torque) {
        for (auto* w : wheels)
            w->brakeTorque = torque;
    }
    void Steer(float degrees) { wheels[0]->steerAngle = wheels[1]->steerAngle = degrees; }
};

class Wheels : public zxtest::PhysicsFixture {
protected:
    Car MakeCar(const Vector3& position, const Quaternion& rotation = Quaternion::Identity()) {
        Car car;
        GameObject* root = scene().CreateObject("Car");
        root->SetPositionAndRotation(position, rotation);
        auto* box = root->AddComponent<BoxCollider>();
        // The box spans y 0.3 to 1.3 above the root, so the wheel mounts at 0.5 lie inside it.
        box->center = {0, 0.8f, 0};
        box->size = {1.8f, 1.0f, 4.2f};
        car.body = root->AddComponent<Rigidbody>();
        car.body->mass = 1500.0f;
        car.body->angularDrag = 0.05f;
        car.body->SetCenterOfMass({0, 0.45f, 0});
        // The order must match the indices the handle uses: 0 and 1 steer, 2 and 3 drive.
        const Vector3 at[4] = {
            {-0.8f, 0.5f, 1.3f}, {0.8f, 0.5f, 1.3f}, {-0.8f, 0.5f, -1.3f}, {0.8f, 0.5f, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = scene().CreateObject("Wheel" + std::to_string(i), root);
            w->SetLocalPosition(at[i]);
            car.wheels[i] = w->AddComponent<WheelCollider>();
            car.wheels[i]->radius = 0.34f;
            car.wheels[i]->suspensionDistance = 0.2f;
        }
        return car;
    }
};

TEST_F(Wheels, CarSettlesOnItsSuspensionAndRestsWithoutJitter) {
    Ground();
    Car car = MakeCar({0, 0.3f, 0}); // dropped from a little above its resting height
    Steps(150);
    for (auto* w : car.wheels)
        EXPECT_TRUE(w->isGrounded());
    // Target position 0.5 of 0.2 m: the wheel centres sit 0.1 m below their mounts.
    WheelHit hit;
    ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
    // The layout is symmetric front to back and side to side, so each wheel carries a quarter of
    // the weight, about 3679 N.
    EXPECT_NEAR(hit.force, 1500.0f * 9.81f / 4.0f, 150.0f);
    Vector3 pos;
    Quaternion rot;
    car.wheels[0]->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 0.34f, 0.02f) << "the visual wheel stands on the ground";
    // Wheel radius plus half the suspension travel puts the mount at 0.44. The mount is 0.5 above
    // the root, so the root rests at -0.06.
    EXPECT_NEAR(car.body->position().y, 0.34f + 0.1f - 0.5f, 0.02f);

    // Measured only after settling, so the loop sees creep and jitter rather than the drop. It
    // keeps the worst values, which a check at the end alone could miss.
    Vector3 start = car.body->position();
    float worst = 0.0f, fastest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        worst = std::max(worst, Vector3::Distance(car.body->position(), start));
        fastest = std::max(fastest, car.speed());
    }
    EXPECT_LT(worst, 0.001f);
    EXPECT_LT(fastest, 0.01f);
}

TEST_F(Wheels, MotorTorqueDrivesAndBrakesBringTheCarToRest) {
    Ground();
    Car car = MakeCar({0, 0, 0});
    Steps(50);
    car.Motor(600.0f);
    // Two wheels at 600 / 0.34 push with about 3529 N, or 2.35 m/s² for 1500 kg. Five seconds of
    // that give about 11.8 m/s, inside the bounds below.
    Steps(250); // five seconds at about 2.3 m/s²
    EXPECT_GT(car.forwardSpeed(), 9.0f);
    EXPECT_LT(car.forwardSpeed(), 14.0f);
    EXPECT_NEAR(car.body->position().x, 0.0f, 0.2f) << "runs straight";
    EXPECT_NEAR(car.yawDegrees(), 0.0f, 1.0f);
    WheelHit hit;
    ASSERT_TRUE(car.wheels[2]->GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.0f) << "a driven wheel slips forward";
    EXPECT_GT(car.wheels[2]->rpm(), 0.0f);
    // The front wheels are not driven, so they roll with the road: speed over radius in radians
    // per second, converted to turns per minute.
    EXPECT_NEAR(car.wheels[0]->rpm(), car.forwardSpeed() / 0.34f * 60.0f / (2.0f * Mathf::kPi), 5.0f);

    car.Motor(0.0f);
    car.Brake(1500.0f);
    Steps(150);
    EXPECT_LT(car.speed(), 0.02f);
    ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
    // Being slow is not enough: the car must also hold its place for two more seconds under the
    // brakes.
    Vector3 stopped = car.body->position();
    Steps(100);
    EXPECT_LT(Vector3::Distance(car.body->position(), stopped), 0.005f);
}

TEST_F(Wheels, SteeringTurnsTheCar) {
    for (float steer : {8.0f, -8.0f}) {
        SCOPED_TRACE(steer);
        Ground();
        Car car = MakeCar({0, 0, 0});
        Steps(25);
        car.body->SetVelocity({0, 0, 15});
        car.Motor(300.0f);
        car.Steer(steer);
        Steps(100);
        // Multiplying by the sign of the steer angle lets one bound check both the right and the
        // left turn.
        EXPECT_GT(car.yawDegrees() * Mathf::Sign(steer), 20.0f);
        EXPECT_GT(car.body->position().x * Mathf::Sign(steer), 2.0f);
        EXPECT_GT(car.speed(), 10.0f);
        Vector3 up = car.body->rotation() * Vector3::Up();
        // An up.y of 0.98 corresponds to a tilt of about 11 degrees.
        EXPECT_GT(up.y, 0.98f) << "leans a little, stays on its wheels";
        // Loads an empty scene so the next pass lays its own ground and starts with a single car.
        LoadScene([](Scene&) {});
    }
}

TEST_F(Wheels, StableAtThreeHundredKilometresPerHour) {
    Ground(200.0f, 4000.0f);
    Car car = MakeCar({0, 0, -1800});
    Steps(50);
    // Dividing km/h by 3.6 gives m/s, here about 83.3.
    car.body->SetVelocity({0, 0, 300.0f / 3.6f});
    car.Motor(400.0f);
    float worstYawRate = 0.0f, worstTilt = 0.0f;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        worstYawRate = std::max(worstYawRate, std::fabs(car.body->angularVelocity().y));
        Vector3 up = car.body->rotation() * Vector3::Up();
        // Rounding can push up.y slightly above 1, where acos gives NaN. std::max would then keep
        // the old value and the sample would be lost, hence the clamp.
        worstTilt = std::max(worstTilt, std::acos(std::min(1.0f, up.y)) * Mathf::kRad2Deg);
    }
    EXPECT_GT(car.speed(), 75.0f);
    EXPECT_LT(worstYawRate, 0.01f);
    EXPECT_LT(worstTilt, 1.0f);
    EXPECT_NEAR(car.body->position().x, 0.0f, 0.1f);
    // A small steering input at speed: a smooth lane change, not a spin.
    car.Steer(1.0f);
    // One second with the wheels turned, then two seconds straight for the yaw to die out.
    Steps(50);
    car.Steer(0.0f);
    Steps(100);
    EXPECT_LT(std::fabs(car.body->angularVelocity().y), 0.2f);
    EXPECT_LT(std::fabs(car.yawDegrees()), 20.0f);
    for (auto* w : car.wheels)
        EXPECT_TRUE(w->isGrounded());
}

TEST_F(Wheels, BrakedCarHoldsOnASlope) {
    GameObject* ramp = Box("Ramp", {0, 0, 0}, {20, 1, 60});
    ramp->SetRotation(Quaternion::Euler(-8, 0, 0)); // rises towards +z
    // The car gets the same tilt as the ramp, so its wheels meet the surface together.
    Car car = MakeCar({0, 1.5f, 0}, Quaternion::Euler(-8, 0, 0));
    car.Brake(800.0f);
    Steps(200);
    Vector3 held = car.body->position();
    Steps(100);
    EXPECT_LT(Vector3::Distance(car.body->position(), held), 0.005f);
    EXPECT_LT(car.speed(), 0.01f);
    // Released, it rolls back down.
    car.Brake(0.0f);
    Steps(100);
    // Free rolling on 8 degrees gives about 1.37 m/s², or some 2.7 m in two seconds, so half a
    // metre is a loose lower bound.
    EXPECT_LT(car.body->position().z, held.z - 0.5f);
}

TEST_F(Wheels, WheelsIgnoreTheirOwnCarAndTriggers) {
    Ground();
    Car car = MakeCar({0, 0, 0});
    // A trigger around the car and a wheel mount deep inside the body box.
    Box("Zone", {0, 0.5f, 0}, {10, 4, 10}, 0, /*trigger=*/true);
    Steps(100);
    // The same resting height as on bare ground. A wheel that stood on its own car's box or on the
    // zone would hold the car elsewhere.
    EXPECT_NEAR(car.body->position().y, -0.06f, 0.02f);
    WheelHit hit;
    ASSERT_TRUE(car.wheels[1]->GetGroundHit(hit));
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->gameObject()->name, "Ground");
}

TEST_F(Wheels, AirborneWheelsHangAndSpinUnderTorque) {
    Car car = MakeCar({0, 50, 0});
    car.body->useGravity = false;
    car.Motor(100.0f);
    Steps(10);
    EXPECT_FALSE(car.wheels[2]->isGrounded());
    WheelHit hit;
    EXPECT_FALSE(car.wheels[2]->GetGroundHit(hit));
    EXPECT_GT(car.wheels[2]->rpm(), 10.0f);
    Vector3 pos;
    Quaternion rot;
    car.wheels[0]->GetWorldPose(pos, rot);
    // The mount is at 50 + 0.5 and the suspension hangs its full 0.2, not the halfway 0.1 it has
    // under load.
    EXPECT_NEAR(pos.y, 50.5f - 0.2f, 1e-3f) << "fully extended";
}

} // namespace
