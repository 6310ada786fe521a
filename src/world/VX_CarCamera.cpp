/*
 * Places the race camera once per late frame step. Events supply the player's car, the crash flag
 * and view requests; LateUpdate then runs the intro glide, one of three views or the drift after a
 * crash. Each view sets the target position and field of view, and LateUpdate eases the latter.
 * The positions stored at the end of a frame feed the smoothing and the drift of the next, so they
 * have to move along with any shift of the world's origin.
 */
#include "world/VX_CarCamera.h"

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "session/VX_PlayerHandler.h"
#include "session/VX_VelodashProperties.h"
#include "vehicle/DRV_HoodCamera.h"
#include "vehicle/DRV_InputManager.h"
#include "world/VX_FixFloatingOrigin.h"

using pf::Quaternion;
using pf::Vector3;
using pf::Mathf::Clamp;
using pf::Mathf::Clamp01;

void VX_CarCamera::Start() {
    cam = GetComponent<pf::Camera>();
    if (const VX_VelodashProperties* props = VX_VelodashProperties::Instance())
        _tiltCamera = props->_tiltCamera;
    pf::GameObject* go = gameObject();
    go->SetPositionAndRotation({2.0f, 1.0f, 55.0f}, Quaternion::Euler(0.0f, -40.0f, 0.0f));
    // The listener moves to a child object because LateUpdate gives it a different x from the
    // camera's.
    if (pf::AudioListener* own = GetComponent<pf::AudioListener>()) pf::Destroy(own);
    pf::GameObject* ears = go->CreateChild("Audio Listener");
    ears->AddComponent<pf::AudioListener>();
    audioListener = ears;
    // Seeds the z memory, so the first advance is measured from here and not from 0.
    oldT = go->position().z;
}

void VX_CarCamera::OnEnable() {
    VX_PlayerHandler::OnPlayerSpawned.Add(this, [this](VX_PlayerHandler* p) { OnPlayerSpawned(p); });
    VX_PlayerHandler::OnPlayerDied.Add(
        this, [this](VX_PlayerHandler* p, std::array<int, 4> s) { OnPlayerCrashed(p, s); });
    DRV_InputManager::OnChangeCamera.Add(this, [this] { ChangeCamera(); });
    // The floating origin moves this object; the per-frame memory moves with it.
    VX_FixFloatingOrigin::OnOriginShifted.Add(this, [this](Vector3 shift) {
        // After a shift of -1000, an unshifted oldT would make the next currentT about -1000, and
        // SmoothApproach would take the target's jump for real motion.
        pastFollowerPosition += shift;
        pastTargetPosition += shift;
        oldT += shift.z;
    });
}

void VX_CarCamera::OnDisable() {
    // The handlers capture this object, so they are dropped here and added again by OnEnable.
    VX_PlayerHandler::OnPlayerSpawned.Remove(this);
    VX_PlayerHandler::OnPlayerDied.Remove(this);
    DRV_InputManager::OnChangeCamera.Remove(this);
    VX_FixFloatingOrigin::OnOriginShifted.Remove(this);
}

void VX_CarCamera::ChangeCamera() {
    // This changes the request; LateUpdate turns it into cameraMode.
    cameraSwitchCount += 1;
    if (cameraSwitchCount > 2) cameraSwitchCount = 0;
}

void VX_CarCamera::OnPlayerSpawned(VX_PlayerHandler* player) {
    if (!player) return;
    pf::GameObject* car = player->gameObject();
    playerCar = car;
    playerRigid = car->GetComponent<pf::Rigidbody>();
    hoodCam = car->GetComponentInChildren<DRV_HoodCamera>(true);
    if (pf::Scene* s = gameObject()->scene())
        if (pf::GameObject* m = s->Find("Mirrors")) mirrors = m;
}

void VX_CarCamera::OnPlayerCrashed(VX_PlayerHandler* player, std::array<int, 4> scores) {
    (void)player, (void)scores;
    gameover = true;
}

void VX_CarCamera::FixedUpdate() {
    const pf::Rigidbody* body = playerRigid.Get();
    if (!body) return;
    const float dt = pf::Time::deltaTime();
    // The factor 3.6 turns metres per second into km/h, so 20 becomes 72. With a step of 0.02 s,
    // each call closes 3% of the gap.
    speed = pf::Mathf::Lerp(speed, body->velocity().Magnitude() * 3.6f, Clamp01(1.5f * dt));
}

Vector3 VX_CarCamera::SmoothApproach(const Vector3& pastPosition, const Vector3& pastTarget,
                                     const Vector3& target, float delta) const {
    const Vector3 current = gameObject()->position();
    auto isZero = [](const Vector3& v) { return v.Magnitude() < 0.00001f; };
    // A delta of 0 or a near-zero vector also leaves the camera where it is.
    if (pf::Time::timeScale() == 0.0f || !std::isfinite(delta) || delta == 0.0f || isZero(pastPosition) ||
        isZero(pastTarget) || isZero(target))
        return current;
    // The small addend keeps the division below defined when the frame time is 0.
    const float t = pf::Time::deltaTime() * delta + 0.00001f;
    const Vector3 v = (target - pastTarget) / t;
    const Vector3 f = pastPosition - pastTarget + v;
    // Solves the exponential approach for a target moving evenly through the step. Along one axis,
    // with past position 1, past target 2, target 3 and t 1, v is 1, f is 0 and the result is 2.
    const Vector3 result = target - v + f * std::exp(-t);
    const float inf = std::numeric_limits<float>::infinity();
    if (isZero(result) || result == Vector3(inf, inf, inf) || result == Vector3(-inf, -inf, -inf))
        return current;
    return result;
}

void VX_CarCamera::TopView(float dt) {
    pf::GameObject* go = gameObject();
    go->SetRotation(
        Quaternion::Lerp(go->rotation(), Quaternion::Euler(rotation, 0.0f, 0.0f), Clamp01(2.0f * dt)));
    const Vector3 f = go->forward();
    const float playerZ = playerCar->position().z;
    // x comes from the camera's own heading and not from the car, so it settles at 0 as the yaw
    // eases out. At 30 degrees of pitch and distance 12, the camera sits about 10.4 behind the
    // player.
    targetPosition = {-f.x * distance, height, playerZ - f.z * distance};
    const float sinceLoad = pf::Time::timeSinceLevelLoad();
    // Until second 3 the approach rate grows with time: at 2 s and 100 km/h it is 100 * 0.5 * 0.5
    // = 25. From then on the position is set directly.
    if (sinceLoad < 3.0f)
        go->SetPosition(SmoothApproach(pastFollowerPosition, pastTargetPosition, targetPosition,
                                       speed * 0.5f * Clamp(sinceLoad - 1.5f, 0.0f, 10.0f)));
    else
        go->SetPosition(targetPosition);
    targetFieldOfView = topFOV;
}

void VX_CarCamera::ChaseView(float dt) {
    pf::GameObject* go = gameObject();
    go->SetRotation(
        Quaternion::Lerp(go->rotation(), Quaternion::Euler(rotation / 3.0f, 0.0f, 0.0f), Clamp01(2.0f * dt)));
    const Vector3 p = playerCar->position();
    // This view follows the car's x as well. The default height 8.5 and distance 12 give about 2.8
    // up and 6.9 back.
    targetPosition = {p.x, height / 3.0f, p.z - distance / 1.75f};
    go->SetPosition(targetPosition);
    targetFieldOfView = tpsFOV;
}

void VX_CarCamera::HoodView(float dt) {
    pf::GameObject* go = gameObject();
    go->SetRotation(Quaternion::Lerp(go->rotation(), Quaternion::Identity(), Clamp01(2.0f * dt)));
    if (_tiltCamera) {
        if (const pf::Rigidbody* body = playerRigid.Get()) {
            const float s = go->InverseTransformDirection(body->velocity()).x;
            const float pitch = go->localRotation().EulerAngles().x;
            // Yaw and roll are set afresh from the sideways speed, so they do not add up over
            // frames: 2 m/s gives 1 degree of yaw and -1 of roll.
            go->SetLocalRotation(Quaternion::Euler(pitch, 0.5f * s, -0.5f * s));
        }
    }
    // Needs a hood anchor; LateUpdate checks for one before calling.
    targetPosition = hoodCam->gameObject()->position();
    go->SetPosition(targetPosition);
    targetFieldOfView = fpsFOV;
}

void VX_CarCamera::SetMirrors(bool on) {
    if (pf::GameObject* m = mirrors.Get()) m->SetActive(on);
}

void VX_CarCamera::LateUpdate() {
    if (!playerCar) return;
    pf::GameObject* go = gameObject();
    const float dt = pf::Time::deltaTime();
    if (!playerRigid || pf::Time::timeSinceLevelLoad() < 1.5f) {
        go->Translate({0.0f, 0.0f, 3.0f * dt}); // the intro glide
    } else {
        // Uses the target set by the view of an earlier frame, and goes on easing after the crash.
        if (pf::Camera* c = cam.Get())
            c->fieldOfView = pf::Mathf::Lerp(c->fieldOfView, targetFieldOfView, Clamp01(3.0f * dt));
        if (gameover) {
            // Repeats the advance in z measured last frame, and fmax bars a backward drift. A
            // frame with a time scale below 1 adds nothing, which leaves currentT at 0.
            if (pf::Time::timeScale() >= 1.0f) go->Translate({0.0f, 0.0f, std::fmax(currentT, 0.0f)});
        } else {
            switch (cameraMode) {
            case CameraMode::Top:
                TopView(dt);
                SetMirrors(false);
                break;
            case CameraMode::TPS:
                ChaseView(dt);
                SetMirrors(false);
                break;
            case CameraMode::FPS:
                if (hoodCam) {
                    HoodView(dt);
                    SetMirrors(true);
                } else {
                    // With no hood anchor the view is skipped: a count of 2 goes to 4 and wraps to
                    // 0, so the top view is drawn from the next frame.
                    cameraSwitchCount += 2;
                    if (cameraSwitchCount > 2) cameraSwitchCount = 0;
                }
                break;
            }
        }
        // Read after the view has run, so a request shows one frame later. The range check keeps
        // the cast within the enumerators.
        if (cameraSwitchCount >= 0 && cameraSwitchCount <= 2) cameraMode = CameraMode(cameraSwitchCount);
    }
    const Vector3 camPos = go->position();
    if (pf::GameObject* ears = audioListener.Get())
        ears->SetPosition({playerCar->position().x, camPos.y, camPos.z});
    pastFollowerPosition = camPos;
    pastTargetPosition = targetPosition;
    // Has to come before oldT is overwritten, and after every move of this frame.
    currentT = camPos.z - oldT;
    oldT = camPos.z;
}

bool VX_CarCamera::Call(std::string_view operation) {
    if (operation != "ChangeCamera") return false;
    ChangeCamera();
    return true;
}

void VX_CarCamera::Reflect(pf::Reflector& r) {
    r.Field("cameraMode", cameraMode);
    r.Field("audioListener", audioListener);
    r.Field("cameraSwitchCount", cameraSwitchCount);
    r.Field("hoodCam", hoodCam);
    r.Field("targetFieldOfView", targetFieldOfView);
    r.Field("topFOV", topFOV);
    r.Field("tpsFOV", tpsFOV);
    r.Field("fpsFOV", fpsFOV);
    r.Field("playerCar", playerCar);
    r.Field("playerRigid", playerRigid);
    r.Field("gameover", gameover);
    r.Field("cam", cam);
    r.Field("targetPosition", targetPosition);
    r.Field("pastFollowerPosition", pastFollowerPosition);
    r.Field("pastTargetPosition", pastTargetPosition);
    r.Field("distance", distance);
    r.Field("height", height);
    r.Field("rotation", rotation);
    r.Field("currentT", currentT);
    r.Field("oldT", oldT);
    r.Field("speed", speed);
    r.Field("mirrors", mirrors);
}
