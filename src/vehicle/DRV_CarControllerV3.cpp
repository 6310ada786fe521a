/*
 * Simulates a drivable car in two steps that share the component's input, gear and engine fields.
 * Each frame, Update picks an input record and ApplyInputs turns it into throttle, brake, steering
 * and boost values. Each physics step, PhysicsStep uses them to update engine speed, wheel
 * torques, gearbox, rev limiter, nitrous and helpers, in that order. Engine starts and gear shifts
 * are routines that finish later, with a flag set during the wait. Some results, such as cutGas,
 * steerAngle and _counterSteer, flow back into the next input step.
 */
#include "vehicle/DRV_CarControllerV3.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/DRV_EngineSound.h"
#include "vehicle/DRV_InputManager.h"
#include "vehicle/DRV_Settings.h"
#include "vehicle/DRV_WheelCollider.h"
#include "vehicle/VX_CalculateAngle.h"
#include "vehicle/XShoosh.h"

using pf::Quaternion;
using pf::Vector3;
using pf::Mathf::Clamp;
using pf::Mathf::Clamp01;

namespace {
constexpr float kKmhPerMs = 3.6f;
// The brake only bites from this speed up, so a tap at low speed never stops the car dead.
constexpr float kBrakeMinSpeedKmh = 30.0f;
// A heading error of this many degrees gives full steering.
constexpr float kFullSteerHeadingErrorDeg = 15.0f;
// On the 0..100 reserve scale: below this ApplyInputs zeroes the boost.
constexpr float kMinNoSToBoost = 5.0f;
constexpr float kNoSRegenerateDelaySeconds = 3.0f;
constexpr float kEngineStartDelaySeconds = 1.0f;
// Steering helper: yaw acceleration (rad/s^2) per radian of drift and per rad/s of yaw rate, at
// strength 1.
constexpr float kHelperSlipGain = 20.0f;
constexpr float kHelperYawDamping = 10.0f;
// Default gearbox: ratios from first to top gear, picked for a quick arcade car.
constexpr float kDefaultRatios[] = {4.35f, 2.5f, 1.66f, 1.23f, 1.0f, 0.85f, 0.72f, 0.62f};
} // namespace

// ---------------------------------------------------------------------------------------------
// parts

pf::Rigidbody* DRV_CarControllerV3::rigid() const {
    return GetComponent<pf::Rigidbody>();
}

void DRV_CarControllerV3::GetWheels(std::vector<DRV_WheelCollider*>& out) const {
    out.clear();
    for (const auto* r :
         {&FrontLeftWheelCollider, &FrontRightWheelCollider, &RearLeftWheelCollider, &RearRightWheelCollider})
        if (auto* w = r->Get()) out.push_back(w);
    for (const auto& r : ExtraRearWheelsCollider)
        if (auto* w = r.Get()) out.push_back(w);
}

// The rear left wheel is preferred, then the front left. Radii of 0.01 or less are passed over
// because UpdateEngine divides by the circumference; 0.35 stands in when neither wheel has a
// usable one.
float DRV_CarControllerV3::DriveWheelRadius() const {
    for (const auto* r : {&RearLeftWheelCollider, &FrontLeftWheelCollider})
        if (auto* w = r->Get())
            if (auto* wc = w->wheelCollider(); wc && wc->radius > 0.01f) return wc->radius;
    return 0.35f;
}

float DRV_CarControllerV3::GearRatio() const {
    if (gears.empty()) return 0.0f;
    // The index is clamped because currentGear can also be set from outside through Reflect.
    int g = pf::Mathf::Clamp(currentGear, 0, int(gears.size()) - 1);
    return gears[size_t(g)].maxRatio;
}

// Reads _wheels, so PhysicsStep must have refilled the list earlier in the same step.
bool DRV_CarControllerV3::AnyWheelGrounded() const {
    for (auto* w : _wheels)
        if (auto* wc = w->wheelCollider(); wc && wc->isGrounded()) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// engine and gearbox set-up

void DRV_CarControllerV3::RebuildTorqueCurve() {
    // With a peak of 300 at 5500 rpm the keys are 150 at 1000 rpm, 300 at 5500 and 200 at 7000.
    engineTorqueCurve.SetKeys({{minEngineRPM, maxEngineTorque * 0.5f},
                               {maxEngineTorqueAtRPM, maxEngineTorque},
                               {maxEngineRPM, maxEngineTorque / 1.5f}});
    // PhysicsStep compares these copies with the live values, so a change at run time causes one
    // rebuild instead of one per step.
    _lastMaxTorque = maxEngineTorque;
    _lastTorqueAtRPM = maxEngineTorqueAtRPM;
    _lastMinRPM = minEngineRPM;
    _lastMaxRPM = maxEngineRPM;
}

void DRV_CarControllerV3::CreateDefaultGears() {
    // There are eight default ratios, so the count is held to 1..8 and written back to keep
    // totalGears equal to the gears built.
    int n = pf::Mathf::Clamp(totalGears, 1, int(std::size(kDefaultRatios)));
    totalGears = n;
    gears.assign(size_t(n), Gear{});
    float circumference = 2.0f * pf::Mathf::kPi * DriveWheelRadius();
    for (int i = 0; i < n; ++i) {
        Gear& g = gears[size_t(i)];
        g.maxRatio = kDefaultRatios[i];
        // Engine rpm divided by both ratios gives wheel rpm, then turns per second. First gear at
        // 7000 rpm: 7000 / (4.35 * 3.2) / 60 is about 8.4 turns, which with a 0.35 m radius is
        // about 66 km/h.
        float wheelRps = maxEngineRPM / (g.maxRatio * finalRatio) / 60.0f;
        g.maxSpeed = wheelRps * circumference * kKmhPerMs;
        // Shifting up at 90% of the gear's top speed, about 60 km/h in that example, comes before
        // the engine reaches its maximum. UpdateGearbox derives the downshift speed from this
        // value too.
        g.targetSpeedForNextGear = g.maxSpeed * 0.9f;
    }
    currentGear = 0;
}

// ---------------------------------------------------------------------------------------------
// engine start and stop

void DRV_CarControllerV3::StartEngine() {
    // _starting covers the delay during which engineRunning is still false; without it a second
    // call would launch a second routine and sound.
    if (engineRunning || _starting) return;
    _starting = true;
    _startRoutine = StartRoutine(StartEngineRoutine());
}

pf::Routine DRV_CarControllerV3::StartEngineRoutine() {
    pf::GameObject* at = engineSoundPosition ? engineSoundPosition.Get() : gameObject();
    DRV_EngineSound::PlayEngineStart(*this, at);
    co_await pf::WaitSeconds(kEngineStartDelaySeconds);
    _starting = false;
    engineRunning = true;
    // Must be set together with engineRunning: the next ApplyInputs switches the engine off again
    // if it finds no fuel input.
    fuelInput = 1.0f;
}

void DRV_CarControllerV3::KillEngine() {
    // A pending start has to be cancelled, or its routine would turn the engine back on after the
    // delay.
    if (_starting) {
        StopRoutine(_startRoutine);
        _starting = false;
    }
    fuelInput = 0.0f;
    engineRunning = false;
}

void DRV_CarControllerV3::SetEngine(bool state) {
    // Only a true request acts; stopping the engine is KillEngine's job.
    if (!state) return;
    auto* marker = GetComponent<XShoosh>();
    if (!marker) {
        KillEngine();
        return;
    }
    if (marker->XIsMainMenuScene) return;
    StartEngine();
}

// ---------------------------------------------------------------------------------------------
// hooks

void DRV_CarControllerV3::Awake() {
    // These cars run from the first frame, skipping the start delay and sound of StartEngine.
    if (DRV_Settings::Instance()->runEngineAtAwake || externalController) {
        engineRunning = true;
        fuelInput = 1.0f;
    }
    // Must come before the first physics step, which overwrites steerAngle from the curve built
    // below.
    if (orgSteerAngle <= 0.0f) orgSteerAngle = steerAngle;
    if (steeringCurve.empty()) {
        // Full lock when parked, a few degrees at highway speed: a held input then means a lane
        // change, not a U-turn.
        steeringCurve.SetKeys({{0.0f, orgSteerAngle},
                               {100.0f, orgSteerAngle * 0.375f},
                               {200.0f, orgSteerAngle * 0.2f},
                               {300.0f, orgSteerAngle * 0.15f}});
    }
    // A missing curve is built even when automatic generation is off; after that, only automatic
    // mode rebuilds it.
    if (autoGenerateEngineRPMCurve || engineTorqueCurve.empty()) RebuildTorqueCurve();
    // The first helper step has no earlier yaw to compare with, so it must not turn the velocity.
    _oldYawValid = false;
    // The wheel list is refilled every step: room for all of them before the first, which is
    // already the countdown's.
    _wheels.reserve(4 + ExtraRearWheelsCollider.size());
}

// A leftover changingGear would hold the throttle at zero and block further shifts, and a leftover
// _starting would make every later StartEngine return at once.
void DRV_CarControllerV3::OnDisable() {
    // Routines stop with the object; leave no half-done shift or start behind.
    changingGear = false;
    _starting = false;
}

void DRV_CarControllerV3::Update() {
    // Only a car that reads the player's inputs asks the input manager for them.
    static const DRV_Inputs kNoInputs{};
    // Other cars still go through ApplyInputs with an empty record, because the fuel check,
    // throttle cuts and clamping there apply to them as well.
    const DRV_Inputs& record =
        (canControl && !externalController) ? DRV_InputManager::GetInputs() : kNoInputs;
    ApplyInputs(record, pf::Time::deltaTime());
}

void DRV_CarControllerV3::FixedUpdate() {
    PhysicsStep(pf::Time::fixedDeltaTime());
}

// The result says whether the name is known, not whether anything changed: starting a running
// engine still returns true.
bool DRV_CarControllerV3::Call(std::string_view operation) {
    if (operation == "StartEngine")
        StartEngine();
    else if (operation == "KillEngine")
        KillEngine();
    else
        return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// input step

void DRV_CarControllerV3::ApplyInputs(const DRV_Inputs& record, float deltaTime) {
    if (!canControl) {
        if (!externalController) {
            steerInput = throttleInput = brakeInput = handbrakeInput = boostInput = 0.0f;
        }
    } else if (!externalController) {
        // Kept as pressed, before the swap and cuts below, for UpdateGearbox's choice of
        // direction.
        _rawThrottle = record.throttleInput;
        _rawBrake = record.brakeInput;
        // In reverse the pedals swap roles: the brake pedal becomes throttle, which UpdateWheels
        // turns into backward torque through direction, and the throttle pedal brakes.
        if (automaticGear && direction == -1) {
            throttleInput = record.brakeInput;
            brakeInput = record.throttleInput;
        } else {
            throttleInput = record.throttleInput;
            brakeInput = record.brakeInput;
        }
        if (changingGear || cutGas) throttleInput = 0.0f;
        // Tested after the swap, so in reverse it is the throttle pedal that does not brake below
        // this speed.
        if (speed < kBrakeMinSpeedKmh) brakeInput = 0.0f;

        // _counterSteer comes from the latest physics step. A drift of 22.5 degrees gives 0.5,
        // which at a factor of 0.5 adds 0.25 to the input.
        float wanted =
            record.steerInput + (useCounterSteering ? _counterSteer * counterSteeringFactor : 0.0f);
        if (steeringSensitivity) {
            // The input may change faster as the available lock shrinks. At factor 1 it moves 5
            // units per second at full lock and 9 when steerAngle is a fifth of orgSteerAngle.
            float ratio = orgSteerAngle > 0.0f ? std::fmin(steerAngle / orgSteerAngle, 1.0f) : 1.0f;
            float maxDelta = deltaTime * steeringSensitivityFactor * (10.0f - 5.0f * ratio);
            _rawSteer = pf::Mathf::MoveTowards(_rawSteer, wanted, maxDelta);
        } else {
            _rawSteer = wanted;
        }
        // Steering holds a heading relative to the road (+z): no input means straight down the road.
        Quaternion target = Quaternion::AngleAxis(_rawSteer * steerAngle, Vector3::Up());
        pf::GameObject* go = gameObject();
        Quaternion current = go ? go->rotation() : Quaternion::Identity();
        // The steering is proportional to the heading error, so it fades as the car reaches its
        // target: 7.5 degrees off gives half steering. The sign flips in reverse, where the same
        // wheel angle swings the nose the other way. Values beyond 1 are clamped at the end.
        steerInput =
            VX_CalculateAngle::CalculateAngle(current, target) / kFullSteerHeadingErrorDeg * float(direction);

        handbrakeInput = record.handbrakeInput;
        boostInput = record.boostInput;
        if (!automaticGear) {
            clutchInput = record.clutchInput;
            // Requested gears count from 1 and 0 means no request, so a request for 3 selects
            // index 2.
            if (record.gearInput != 0 && !gears.empty())
                currentGear = pf::Mathf::Clamp(record.gearInput - 1, 0, int(gears.size()) - 1);
        }
    }

    if (fuelInput <= 0.0f) {
        throttleInput = 0.0f;
        engineRunning = false;
    }
    // Repeated outside the player branch so that it also covers a throttle written by an external
    // controller.
    if (changingGear || cutGas) throttleInput = 0.0f;

    // Checked after the throttle cuts, so a gear shift or the rev limiter also ends the boost.
    if (!(useNOS && NoS >= kMinNoSToBoost && throttleInput >= 0.75f)) boostInput = 0.0f;

    // Externally written inputs are brought into range here too. clutchInput is not; UpdateEngine
    // and UpdateWheels clamp it where they use it.
    throttleInput = Clamp01(throttleInput);
    brakeInput = Clamp01(brakeInput);
    handbrakeInput = Clamp01(handbrakeInput);
    boostInput = Clamp01(boostInput);
    steerInput = Clamp(steerInput, -1.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// physics step

void DRV_CarControllerV3::PhysicsStep(float dt) {
    if (autoGenerateEngineRPMCurve &&
        (maxEngineTorque != _lastMaxTorque || maxEngineTorqueAtRPM != _lastTorqueAtRPM ||
         minEngineRPM != _lastMinRPM || maxEngineRPM != _lastMaxRPM))
        RebuildTorqueCurve();

    // Without gears GearRatio returns 0 and no wheel would get motor torque, so this must precede
    // UpdateEngine.
    if (gears.empty()) {
        pf::Log::Warn("DRV_CarControllerV3", "Gear can not be 0! Recreating gears...");
        CreateDefaultGears();
    }

    // Fetched afresh because the list holds raw pointers; the methods below rely on it for this
    // step only.
    GetWheels(_wheels);
    pf::Rigidbody* body = rigid();
    if (pf::GameObject* go = gameObject()) {
        // Turns a 0..360 yaw into a signed one: 270 becomes -90.
        heading = pf::Mathf::DeltaAngle(0.0f, go->eulerAngles().y);
        position = go->position();
    }

    // Comes first because the later stages read its speed, steerAngle and engineRPM. The wheels
    // run before the gearbox and so use the clutch and gear left by the previous step.
    UpdateEngine(dt, body);
    DRV_EngineSound::Update(*this);
    UpdateWheels();
    if (canControl) UpdateGearbox(dt);
    UpdateRevLimiter();
    if (useNOS) UpdateNitrous(dt);
    if (body) {
        UpdateHelpers(body);
        ApplyCenterOfMassAndDownForce(body);
    }
}

void DRV_CarControllerV3::UpdateEngine(float dt, pf::Rigidbody* body) {
    Vector3 v = body ? body->velocity() : Vector3::Zero();
    // The magnitude has no sign: reversing, sliding and falling all count as positive speed.
    speed = v.Magnitude() * kKmhPerMs;
    steerAngle = steeringCurve.empty() ? orgSteerAngle : steeringCurve.Evaluate(speed);

    // Engine speed from the road speed through the gearbox; while the clutch slips it revs freely
    // with the throttle instead.
    float circumference = 2.0f * pf::Mathf::kPi * DriveWheelRadius();
    float wheelRPM = (speed / kKmhPerMs) / circumference * 60.0f;
    // At 100 km/h with a 0.35 m radius the wheels turn at about 758 rpm; a ratio of 1.66 and a
    // final ratio of 3.2 give about 4026 engine rpm.
    float geared = wheelRPM * std::fabs(GearRatio()) * finalRatio;
    float free = minEngineRPM + throttleInput * (maxEngineRPM - minEngineRPM);
    // Clutch 0 follows the road speed, never below idle, and clutch 1 follows the throttle: half
    // throttle means 4000 rpm between 1000 and 7000.
    float target = pf::Mathf::LerpUnclamped(std::fmax(geared, minEngineRPM), free, Clamp01(clutchInput));
    if (!engineRunning) target = 0.0f;
    // Closes a fifth of the gap in a 0.02 s step. The clamp prevents overshoot when a step exceeds
    // 0.1 s.
    engineRPM += (target - engineRPM) * Clamp01(dt * 10.0f);
    // The 10% headroom lets the engine pass its maximum, which the overGearLimit test in
    // UpdateWheels needs to trigger.
    engineRPM = Clamp(engineRPM, 0.0f, maxEngineRPM * 1.1f);
}

void DRV_CarControllerV3::UpdateWheels() {
    int powered = 0;
    for (auto* w : _wheels)
        if (w->canPower) ++powered;

    float engineTorque = engineRunning ? engineTorqueCurve.Evaluate(engineRPM) : 0.0f;
    const Gear* gear =
        gears.empty() ? nullptr : &gears[size_t(pf::Mathf::Clamp(currentGear, 0, int(gears.size()) - 1))];
    // Both conditions are needed, so outrunning the gear's speed does not cut torque until the
    // engine is past its maximum as well.
    bool overGearLimit = gear && speed > gear->maxSpeed && engineRPM > maxEngineRPM;
    bool cut = speed > maxspeed || overGearLimit || !engineRunning;

    // The handbrake replaces the foot brake: while it is pulled, wheels without canHandbrake get
    // no brake torque at all.
    bool useHandbrake = handbrakeInput > 0.5f;
    bool useBrake = !useHandbrake && brakeInput >= 0.05f;
    // Cleared each step and set by any wheel below, so true means at least one wheel was limited
    // in this step.
    TCSAct = false;
    ABSAct = false;

    for (auto* w : _wheels) {
        pf::WheelCollider* wc = w->wheelCollider();
        if (!wc) continue;
        pf::WheelHit hit;
        bool grounded = wc->GetGroundHit(hit);

        float motor = 0.0f;
        if (w->canPower && !cut) {
            // The torque is shared among the powered wheels. Engine torque 300 in a 4.35 gear with
            // final ratio 3.2, full throttle and two powered wheels of multiplier 1 gives 2088
            // each; full boost doubles it.
            motor = throttleInput * w->powerMultiplier * float(direction) * (1.0f - Clamp01(clutchInput)) *
                    (1.0f + boostInput) * finalRatio * engineTorque * GearRatio() /
                    float(std::max(powered, 1));
            if (TCS && grounded) {
                // Multiplying by direction makes wheelspin positive in reverse as well.
                float slip = hit.forwardSlip * float(direction);
                if (slip > TCSThreshold) {
                    // With threshold 0.5 and strength 1, a slip of 0.75 halves the torque and a
                    // slip of 1 removes it.
                    motor *= Clamp01(1.0f - TCSStrength * (slip - TCSThreshold) / TCSThreshold);
                    TCSAct = true;
                }
            }
        }
        wc->motorTorque = std::fabs(motor) <= 1.0f ? 0.0f : motor;

        if (w->canSteer) wc->steerAngle = steerInput * w->steeringMultiplier * steerAngle;

        float brake = 0.0f;
        if (useHandbrake) {
            if (w->canHandbrake) brake = brakeTorque * handbrakeInput * w->handbrakeMultiplier;
        } else if (useBrake && w->canBrake) {
            brake = brakeInput * brakeTorque * w->brakingMultiplier;
            // Only a wheel turning slower than the road is locking; wheelspin is not the brake's business.
            if (ABS && grounded && -hit.forwardSlip * float(direction) >= ABSThreshold) {
                // Released for this step only. The test runs again on the next one, so braking
                // returns once the slip falls below the threshold.
                brake = 0.0f;
                ABSAct = true;
            }
        }
        wc->brakeTorque = std::fabs(brake) <= 1.0f ? 0.0f : brake;
    }
}

void DRV_CarControllerV3::UpdateGearbox(float dt) {
    if (automaticGear) {
        // 1 is fully disengaged. The clutch opens during shifts and when nearly stopped without
        // throttle; at 10 units per second the full travel takes 0.1 s.
        float target = (changingGear || (speed < 8.0f && throttleInput < 0.1f)) ? 1.0f : 0.0f;
        clutchInput = pf::Mathf::MoveTowards(clutchInput, target, dt * 10.0f);
    }
    // Placed after the clutch update, which must keep moving while a shift is in progress.
    if (!automaticGear || changingGear || gears.empty()) return;

    // Reverse: hold the brake at a standstill; forward again with the throttle.
    if (direction == 1 && speed < 5.0f && _rawBrake > 0.5f && _rawThrottle < 0.1f) {
        direction = -1;
        // Reverse has no gear of its own: it uses the first gear's ratio, and direction supplies
        // the sign.
        currentGear = 0;
        return;
    }
    if (direction == -1) {
        // Both direction tests read the raw pedals, since ApplyInputs swaps them in reverse and
        // zeroes brakeInput at these speeds.
        if (speed < 5.0f && _rawThrottle > 0.5f && _rawBrake < 0.1f) direction = 1;
        return;
    }
    int last = int(gears.size()) - 1;
    // Downshifts wait for 80% of the lower gear's upshift speed, so the box does not hunt between
    // two gears. If first shifts up at 60 km/h, second drops back below 48.
    if (currentGear < last && speed >= gears[size_t(currentGear)].targetSpeedForNextGear) {
        StartRoutine(ShiftRoutine(currentGear + 1));
    } else if (currentGear > 0 && speed < gears[size_t(currentGear - 1)].targetSpeedForNextGear * 0.8f) {
        StartRoutine(ShiftRoutine(currentGear - 1));
    }
}

pf::Routine DRV_CarControllerV3::ShiftRoutine(int gear) {
    // While this is set, ApplyInputs cuts the throttle, the automatic clutch opens and
    // UpdateGearbox starts no other shift. The old gear stays in use until the delay ends.
    changingGear = true;
    co_await pf::WaitSeconds(gearShiftingDelay);
    currentGear = gear;
    changingGear = false;
}

void DRV_CarControllerV3::UpdateRevLimiter() {
    bool lastGear = gears.empty() || currentGear >= int(gears.size()) - 1;
    // In lower gears a shift, or the gear limit in UpdateWheels, bounds the engine instead. The
    // flag is recomputed each step, so the gas returns when the rpm drops.
    cutGas = useRevLimiter && lastGear && engineRPM >= maxEngineRPM;
}

void DRV_CarControllerV3::UpdateNitrous(float dt) {
    if (boostInput >= 0.8f && throttleInput >= 0.8f && NoS > kMinNoSToBoost) {
        // At a consumption of 25 a full reserve falls to the boost minimum of 5 in 3.8 s.
        NoS -= NoSConsumption * dt;
        NoSRegenerateTime = 0.0f;
    } else {
        // Refilling runs at two thirds of the consumption rate, about 16.7 per second at 25, and
        // only after the delay.
        if (NoS < 100.0f && NoSRegenerateTime > kNoSRegenerateDelaySeconds) NoS += NoSConsumption / 1.5f * dt;
        // The clock since the last boost runs whether or not the reserve is full, or it could
        // never reach the delay.
        NoSRegenerateTime += dt;
    }
    NoS = Clamp(NoS, 0.0f, 100.0f);
}

void DRV_CarControllerV3::UpdateHelpers(pf::Rigidbody* body) {
    pf::GameObject* go = gameObject();
    if (!go) return;
    bool grounded = AnyWheelGrounded();
    Vector3 v = body->velocity();
    Vector3 localV = go->InverseTransformDirection(v);
    float yaw = go->eulerAngles().y;

    // Drift angle (degrees, positive when travel points right of the nose), for counter-steering.
    float planar = std::sqrt(localV.x * localV.x + localV.z * localV.z);
    // The absolute forward speed keeps straight reversing from reading as a 180 degree drift, and
    // below 1 m/s the angle is too unsteady to use. Moving 10 forward and 2 right gives about 11
    // degrees.
    float drift = planar > 1.0f ? std::atan2(localV.x, std::fabs(localV.z)) * pf::Mathf::kRad2Deg : 0.0f;
    _counterSteer = Clamp(drift / 45.0f, -1.0f, 1.0f);

    if (steeringHelper && grounded) {
        // (a) turn the nose towards the direction of travel, and calm the yaw rate doing so.
        Vector3 w = body->angularVelocity();
        float yawRate = Vector3::Dot(w, go->up());
        float slipRad = drift * pf::Mathf::kDeg2Rad;
        // The two terms balance at a yaw rate of twice the slip angle per second, so the nose
        // swings towards the travel direction without spinning past it unchecked.
        float yawAccel =
            steerHelperAngularVelStrength * (kHelperSlipGain * slipRad - kHelperYawDamping * yawRate);
        body->AddTorque(go->up() * yawAccel, pf::ForceMode::Acceleration);
        // (b) let the velocity follow the heading change.
        if (_oldYawValid) {
            float change = pf::Mathf::DeltaAngle(_oldYaw, yaw);
            // A jump of 10 degrees or more within one step is not treated as steering, so a car
            // that is suddenly repositioned keeps its velocity.
            if (std::fabs(change) < 10.0f) {
                Quaternion turn =
                    Quaternion::AngleAxis(change * steerHelperLinearVelStrength * 0.5f, Vector3::Up());
                // At strength 0.1 a heading change of 2 degrees turns the velocity by 0.1 degree.
                body->SetVelocity(turn * body->velocity());
            }
        }
    }
    // Stored even when airborne or with the helper off, so the next use compares against the
    // previous step and not an old heading.
    _oldYaw = yaw;
    _oldYawValid = true;

    if (tractionHelper && grounded && speed > 20.0f) {
        // Read again because the steering helper may just have turned the velocity.
        Vector3 vel = body->velocity();
        Vector3 side = go->right();
        float lateral = Vector3::Dot(vel, side);
        // Strength 2 removes 4% of the sideways speed in a 0.02 s step. The clamp stops a large
        // strength from reversing the slide.
        float removed = Clamp01(tractionHelperStrength * pf::Time::fixedDeltaTime());
        body->SetVelocity(vel - side * (lateral * removed));
    }

    // At strength 1, 150 km/h gives a drag of 1.5.
    if (angularDragHelper) body->angularDrag = Clamp(speed / 100.0f * angularDragHelperStrength, 0.0f, 10.0f);
}

void DRV_CarControllerV3::ApplyCenterOfMassAndDownForce(pf::Rigidbody* body) {
    pf::GameObject* go = gameObject();
    if (!go) return;
    // Converted from world to local space each step, so moving the COM object takes effect at
    // once. Without one, the body's centre of mass is left as it is.
    if (auto* com = COM.Get()) body->SetCenterOfMass(go->InverseTransformPoint(com->position()));
    float forward = Vector3::Dot(body->velocity(), go->forward());
    // Grows with speed along the nose in either direction, and sideways motion adds nothing: 25
    // per m/s at 40 m/s presses down with 1000 N.
    body->AddForce(-go->up() * downForce * std::fabs(forward), pf::ForceMode::Force);
}

// ---------------------------------------------------------------------------------------------

void DRV_CarControllerV3::Reflect(pf::Reflector& r) {
    // The gears, both curves and the audio clips are not registered here.
    r.Field("canControl", canControl);
    r.Field("externalController", externalController);
    r.Field("engineRunning", engineRunning);
    r.Field("fuelInput", fuelInput);
    r.Field("speed", speed);
    r.Field("maxspeed", maxspeed);
    r.Field("maxEngineTorque", maxEngineTorque);
    r.Field("maxEngineTorqueAtRPM", maxEngineTorqueAtRPM);
    r.Field("minEngineRPM", minEngineRPM);
    r.Field("maxEngineRPM", maxEngineRPM);
    r.Field("autoGenerateEngineRPMCurve", autoGenerateEngineRPMCurve);
    r.Field("engineRPM", engineRPM);
    r.Field("totalGears", totalGears);
    r.Field("currentGear", currentGear);
    r.Field("finalRatio", finalRatio);
    r.Field("automaticGear", automaticGear);
    r.Field("gearShiftingDelay", gearShiftingDelay);
    r.Field("changingGear", changingGear);
    r.Field("useRevLimiter", useRevLimiter);
    r.Field("cutGas", cutGas);
    r.Field("brakeTorque", brakeTorque);
    r.Field("ABS", ABS);
    r.Field("ABSThreshold", ABSThreshold);
    r.Field("ABSAct", ABSAct);
    r.Field("TCS", TCS);
    r.Field("TCSThreshold", TCSThreshold);
    r.Field("TCSStrength", TCSStrength);
    r.Field("TCSAct", TCSAct);
    // Overwritten from steeringCurve every physics step. Awake builds that curve from
    // orgSteerAngle only when it is empty, so later changes to orgSteerAngle do not reshape it.
    r.Field("steerAngle", steerAngle);
    r.Field("orgSteerAngle", orgSteerAngle);
    r.Field("steeringSensitivity", steeringSensitivity);
    r.Field("steeringSensitivityFactor", steeringSensitivityFactor);
    r.Field("useCounterSteering", useCounterSteering);
    r.Field("counterSteeringFactor", counterSteeringFactor);
    r.Field("steeringHelper", steeringHelper);
    r.Field("steerHelperLinearVelStrength", steerHelperLinearVelStrength);
    r.Field("steerHelperAngularVelStrength", steerHelperAngularVelStrength);
    r.Field("tractionHelper", tractionHelper);
    r.Field("tractionHelperStrength", tractionHelperStrength);
    r.Field("angularDragHelper", angularDragHelper);
    r.Field("angularDragHelperStrength", angularDragHelperStrength);
    r.Field("downForce", downForce);
    r.Field("useNOS", useNOS);
    r.Field("NoS", NoS);
    r.Field("NoSConsumption", NoSConsumption);
    r.Field("NoSRegenerateTime", NoSRegenerateTime);
    r.Field("throttleInput", throttleInput);
    r.Field("brakeInput", brakeInput);
    r.Field("steerInput", steerInput);
    r.Field("clutchInput", clutchInput);
    r.Field("handbrakeInput", handbrakeInput);
    r.Field("boostInput", boostInput);
    r.Field("direction", direction);
    r.Field("lowBeamHeadLightsOn", lowBeamHeadLightsOn);
    r.Field("highBeamHeadLightsOn", highBeamHeadLightsOn);
    r.Field("headLightsColor", headLightsColor);
    r.Field("wheelSmokeColor", wheelSmokeColor);
    r.Field("COM", COM);
    r.Field("FrontLeftWheelCollider", FrontLeftWheelCollider);
    r.Field("FrontRightWheelCollider", FrontRightWheelCollider);
    r.Field("RearLeftWheelCollider", RearLeftWheelCollider);
    r.Field("RearRightWheelCollider", RearRightWheelCollider);
    r.Field("ExtraRearWheelsCollider", ExtraRearWheelsCollider);
    r.Field("engineSoundPosition", engineSoundPosition);
    r.Field("engineSoundIdle", engineSoundIdle);
    // Heading and position are copies refreshed by PhysicsStep; writing to them does not move the
    // car.
    r.Field("heading", heading);
    r.Field("position", position);
}
