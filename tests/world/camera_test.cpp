/*
 * Drives the race camera through its intro glide, its three views, the crash drift and slow
 * motion, and the garage camera through dragging and the loss of its target. The race tests build
 * a small scene in which the camera learns of the player from the spawn event, then step frames
 * and compare the camera's position with values worked out from the player's pose. A view change
 * is requested first and shows up after later frames, so stepping between request and check is
 * essential.
 */
#include <gtest/gtest.h>

#include "world/RaceFixture.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/ui/PointerEvent.h"
#include "vehicle/DRV_HoodCamera.h"
#include "world/VX_CarCamera.h"
#include "world/VX_ShowroomCamera.h"

namespace {

using View = VX_CarCamera::CameraMode;

class CarCameraTest : public zxtest::RaceFixture {
protected:
    // Builds the camera, the mirrors and a player at x 3.5, y 0.5, z 100. The player handler is
    // added last, so the body and the optional hood anchor are already there when the spawn is
    // announced.
    void Build(bool withHood) {
        LoadScene([&](pf::Scene& s) {
            pf::GameObject* camObject = AddCamera(s, 0.0f);
            camObject->AddComponent<pf::AudioListener>();
            cam = camObject->AddComponent<VX_CarCamera>();
            mirrors = s.CreateObject("Mirrors");
            pf::GameObject* player = s.CreateObject("Player");
            player->SetPosition({3.5f, 0.5f, 100.0f});
            auto* body = player->AddComponent<pf::Rigidbody>();
            body->isKinematic = true; // the test moves the car by hand
            if (withHood)
                player->CreateChild("Hood")->AddComponent<DRV_HoodCamera>()->gameObject()->SetLocalPosition(
                    {0, 1.1f, 0.5f});
            player->AddComponent<VX_PlayerHandler>(); // raises OnPlayerSpawned when enabled
        });
    }
    pf::GameObject* Player() { return scene().Find("Player"); }
    pf::GameObject* Cam() { return cam->gameObject(); }
    VX_CarCamera* cam = nullptr;
    pf::GameObject* mirrors = nullptr;
};

TEST_F(CarCameraTest, GlidesInFromItsStartPoseThenTakesTheRequestedView) {
    Build(false);
    StepFrames(1);
    EXPECT_EQ(cam->playerCar.Get(), Player());
    EXPECT_EQ(Cam()->GetComponent<pf::AudioListener>(), nullptr) << "the listener moves to its own child";
    ASSERT_NE(Cam()->Find("Audio Listener")->GetComponent<pf::AudioListener>(), nullptr);
    const float z0 = Cam()->position().z;
    // One frame of the glide has already run: 55 plus 3 m/s for 1/60 s gives 55.05, whatever
    // position the scene gave the camera.
    EXPECT_NEAR(z0, 55.0f + 3.0f / 60.0f, 1e-3f);
    EXPECT_NEAR(Cam()->position().x, 2.0f, 1e-5f);
    cam->ChangeCamera(); // the pause menu does this once at start: chase view
    StepSeconds(1.0);
    EXPECT_NEAR(Cam()->position().z, z0 + 3.0f * 1.0f, 0.06f) << "3 m/s along +z during the intro";
    // The chase view was requested during the intro but takes hold after it: at 1.0 s the camera
    // was still gliding, at 1.6 s it follows the car.
    StepSeconds(0.6);
    EXPECT_EQ(cam->cameraMode, View::TPS);
    EXPECT_NEAR(Cam()->position().x, 3.5f, 1e-4f) << "chase view follows the player's lane";
    EXPECT_NEAR(Cam()->position().y, 8.5f / 3.0f, 1e-4f);
    // 12 / 1.75 is about 6.86, so the camera sits near z = 93.14 behind the car at 100.
    EXPECT_NEAR(Cam()->position().z, 100.0f - 12.0f / 1.75f, 1e-3f);
    const pf::Vector3 ears = Cam()->Find("Audio Listener")->position();
    EXPECT_NEAR(ears.x, 3.5f, 1e-4f);
    EXPECT_NEAR(ears.z, Cam()->position().z, 1e-4f);
}

TEST_F(CarCameraTest, ViewCycleAndHoodFallback) {
    Build(false);
    StepSeconds(6.0); // the turn from the intro's yaw has settled
    EXPECT_EQ(cam->cameraMode, View::Top);
    EXPECT_NEAR(Cam()->position().x, 0.0f, 0.01f) << "top view stays over the road centre";
    // 12 · cos 30° is about 10.39, which puts the top view near z = 89.61.
    EXPECT_NEAR(Cam()->position().z, 100.0f - 12.0f * std::cos(30.0f * pf::Mathf::kDeg2Rad), 0.01f);
    cam->ChangeCamera();
    StepFrames(1);
    EXPECT_EQ(cam->cameraMode, View::TPS);
    cam->ChangeCamera();
    StepFrames(1);
    EXPECT_EQ(cam->cameraMode, View::FPS);
    // The hood view is reported for one frame even without an anchor; the next frame falls back
    // and resets the counter to 0, so the next change leads to the chase view again.
    StepFrames(1);
    EXPECT_EQ(cam->cameraMode, View::Top) << "no hood anchor: back to the top view one frame later";
    EXPECT_EQ(cam->cameraSwitchCount, 0);
}

TEST_F(CarCameraTest, HoodViewShowsMirrorsAndFieldOfViewEases) {
    Build(true);
    StepSeconds(3.5);
    // Setting the counter directly skips the chase view; 2 is the value that two changes from the
    // top view would reach.
    cam->cameraSwitchCount = 2;
    StepFrames(2);
    EXPECT_EQ(cam->cameraMode, View::FPS);
    EXPECT_TRUE(mirrors->activeSelf());
    // The car's height of 0.5 plus the hood anchor's local 1.1 gives 1.6.
    EXPECT_NEAR(Cam()->position().y, 0.5f + 1.1f, 1e-4f);
    auto* lens = Cam()->GetComponent<pf::Camera>();
    const float before = lens->fieldOfView;
    StepFrames(1);
    EXPECT_GT(lens->fieldOfView, before);
    EXPECT_LT(lens->fieldOfView, 65.0f) << "eases, never jumps";
    StepSeconds(4.0);
    EXPECT_NEAR(lens->fieldOfView, 65.0f, 0.01f);
    cam->ChangeCamera();
    StepFrames(2);
    EXPECT_FALSE(mirrors->activeSelf());
}

TEST_F(CarCameraTest, DriftsOnAfterTheCrashAndFreezesInSlowMotion) {
    Build(false);
    StepSeconds(3.5);
    cam->ChangeCamera(); // chase
    StepFrames(1);
    // The player drives 0.5 m per frame, then dies.
    for (int i = 0; i < 5; ++i) {
        // The body is kinematic and moved by hand, so the camera's speed before the crash is
        // exactly 0.5 m per frame.
        Player()->Translate({0, 0, 0.5f});
        StepFrames(1);
    }
    // The crash handler is called directly, without a real collision. From here on the player
    // stands still, so any further camera movement is the drift it kept from the last frames.
    cam->OnPlayerCrashed(nullptr, {});
    float z = Cam()->position().z;
    for (int i = 0; i < 3; ++i) {
        StepFrames(1);
        EXPECT_NEAR(Cam()->position().z - z, 0.5f, 1e-3f);
        z = Cam()->position().z;
    }
    // At half time scale the drift must stop completely, not just run at half speed.
    pf::Time::SetTimeScale(0.5f);
    StepFrames(2);
    EXPECT_FLOAT_EQ(Cam()->position().z, z);
}

TEST_F(CarCameraTest, SmoothApproachGuards) {
    Build(false);
    StepFrames(1);
    const pf::Vector3 here = Cam()->position();
    const pf::Vector3 a{1, 1, 1}, b{2, 2, 2};
    // Each guard returns the camera's present position and none of the arguments: for a rate of
    // zero, a rate that is not a number, a zero starting point and, at the end, a stopped clock.
    EXPECT_EQ(cam->SmoothApproach(a, b, b, 0.0f), here);
    EXPECT_EQ(cam->SmoothApproach(a, b, b, std::nanf("")), here);
    EXPECT_EQ(cam->SmoothApproach(pf::Vector3::Zero(), b, b, 1.0f), here);
    // An offset from a still target closes exponentially at the given rate.
    const pf::Vector3 r = cam->SmoothApproach({0, 5, 8}, {0, 5, 10}, {0, 5, 10}, 5.0f);
    // With a rate of 5 over a frame of 1/60 s the 2 m offset shrinks by a factor of about 0.92 to
    // 1.84 m, so z lands near 8.16 instead of jumping to 10.
    EXPECT_NEAR(r.z, 10.0f - 2.0f * std::exp(-(5.0f / 60.0f + 1e-5f)), 1e-4f);
    pf::Time::SetTimeScale(0.0f);
    EXPECT_EQ(cam->SmoothApproach(a, b, b, 1.0f), here);
}

class ShowroomCameraTest : public zxtest::EngineFixture {};

TEST_F(ShowroomCameraTest, PitchStaysInsideItsLimitsAndAMissingTargetSwitchesItOff) {
    VX_ShowroomCamera* cam = nullptr;
    LoadScene([&](pf::Scene& s) {
        cam = s.CreateObject("Garage Camera")->AddComponent<VX_ShowroomCamera>();
        cam->target = s.CreateObject("Display Car");
    });
    pf::PointerEvent drag;
    drag.delta = {0.0f, 5000.0f};
    // The drag is far larger than the permitted range, so the pitch must stop at a limit: 35 one
    // way and 5 the other. The value is read after a frame has run.
    cam->OnDrag(drag);
    StepFrames(1);
    EXPECT_FLOAT_EQ(cam->orbitY, 35.0f);
    drag.delta = {0.0f, -5000.0f};
    cam->OnDrag(drag);
    StepFrames(1);
    EXPECT_FLOAT_EQ(cam->orbitY, 5.0f);
    // One full turn is added before clamping: -400 + 360 = -40, which lies inside the limits.
    // Clamping alone would have given -360.
    EXPECT_FLOAT_EQ(VX_ShowroomCamera::ClampAngle(-400.0f, -360.0f, 360.0f), -40.0f);

    pf::LogCapture log;
    pf::Destroy(cam->target.Get());
    StepFrames(2);
    // Two frames run but one message is expected, because the camera switches itself off when it
    // reports the lost target.
    EXPECT_EQ(log.Count("Camera target not found!"), 1);
    EXPECT_FALSE(cam->enabled());
}

} // namespace
