#pragma once
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "vehicle/DRV_Curve.h"
#include "vehicle/DRV_Inputs.h"

namespace pf {
class AudioSource;
class GameObject;
class Rigidbody;
} // namespace pf
class DRV_WheelCollider;

/// The wheeled-vehicle controller every drivable car carries on its top object: engine, gearbox,
/// driving helpers, lights. Reads the input manager's record once per frame (input step) and
/// drives the four wheels every physics step.
class DRV_CarControllerV3 final : public pf::Component {
    PF_COMPONENT(DRV_CarControllerV3)
public:
    /// One gear of the gearbox.
    struct Gear {
        float maxRatio = 1.0f;               ///< gear ratio
        float maxSpeed = 0.0f;               ///< km/h at `maxEngineRPM` in this gear
        float targetSpeedForNextGear = 0.0f; ///< km/h at which the automatic gearbox shifts up
    };

    // ---- control ----
    /// The car obeys the player's inputs; when false the input step zeroes them and the gearbox
    /// and clutch steps are skipped.
    bool canControl = true;
    /// Inputs are written by another component; the input step leaves them alone.
    bool externalController = false;

    // ---- engine ----
    /// The engine runs; without it no wheel gets motor torque.
    bool engineRunning = false;
    /// 1 while the engine runs; at 0 or below the input step cuts the throttle and stops the engine.
    float fuelInput = 0.0f;
    /// km/h: the rigid body's speed, recomputed every physics step. Read-only for the game.
    float speed = 0.0f;
    /// km/h: no wheel gets motor torque above it.
    float maxspeed = 240.0f;
    /// Peak of the engine torque curve (torque units).
    float maxEngineTorque = 300.0f;
    /// rpm where the torque curve peaks.
    float maxEngineTorqueAtRPM = 5500.0f;
    float minEngineRPM = 1000.0f;
    float maxEngineRPM = 7000.0f;
    /// Rebuild `engineTorqueCurve` whenever the four values above change.
    bool autoGenerateEngineRPMCurve = true;
    /// Engine torque by engine speed (rpm -> torque units).
    DRV_Curve engineTorqueCurve;
    /// Current engine speed, rpm.
    float engineRPM = 0.0f;

    // ---- gearbox ----
    std::vector<Gear> gears;
    /// Number of gears the default gearbox gets when the car has none.
    int totalGears = 6;
    int currentGear = 0;
    float finalRatio = 3.2f;
    bool automaticGear = true;
    /// Seconds a shift takes; the throttle is cut meanwhile.
    float gearShiftingDelay = 0.15f;
    bool changingGear = false;
    /// The rev limiter cuts the gas in the last gear at `maxEngineRPM`.
    bool useRevLimiter = true;
    bool cutGas = false;

    // ---- brakes, steering, helpers ----
    /// Brake torque of a braking wheel at full brake input, per wheel.
    float brakeTorque = 2000.0f;
    /// Anti-lock brakes: a wheel whose forward slip reaches `ABSThreshold` gets no brake torque.
    bool ABS = true;
    float ABSThreshold = 0.35f;
    bool ABSAct = false;
    /// Traction control: lowers a driven wheel's torque while it spins.
    bool TCS = true;
    float TCSThreshold = 0.5f;
    float TCSStrength = 1.0f;
    bool TCSAct = false;
    /// Current maximum steering angle, degrees (follows `steeringCurve` with speed).
    float steerAngle = 40.0f;
    /// The car's base (standstill) steering angle.
    float orgSteerAngle = 40.0f;
    /// Maximum steering angle by speed (km/h -> degrees).
    DRV_Curve steeringCurve;
    /// Limit the steering's change per frame.
    bool steeringSensitivity = true;
    float steeringSensitivityFactor = 1.0f;
    /// Add a counter-steer term from the drift angle to the steering input.
    bool useCounterSteering = false;
    float counterSteeringFactor = 0.5f;
    bool steeringHelper = true;
    /// 0..1: how much of each heading change the velocity follows.
    float steerHelperLinearVelStrength = 0.1f;
    /// 0..1: strength of the helper's counter-torque.
    float steerHelperAngularVelStrength = 0.1f;
    /// Bleeds off the body's sideways slide while on the ground, so a lane change ends straight.
    bool tractionHelper = true;
    /// Share of the sideways speed removed per second (0 none).
    float tractionHelperStrength = 2.0f;
    /// Raises the body's angular drag with speed, so the car stays calm at top speed.
    bool angularDragHelper = true;
    float angularDragHelperStrength = 1.0f;
    /// Downward push per m/s of forward speed (N).
    float downForce = 25.0f;

    // ---- nitrous ----
    bool useNOS = false;
    /// Reserve, 0..100.
    float NoS = 100.0f;
    /// Reserve used per second of boost.
    float NoSConsumption = 25.0f;
    /// Seconds since the last boost.
    float NoSRegenerateTime = 10.0f;

    // ---- inputs (written by the input step) ----
    float throttleInput = 0.0f;
    float brakeInput = 0.0f;
    float steerInput = 0.0f;
    float clutchInput = 0.0f;
    float handbrakeInput = 0.0f;
    float boostInput = 0.0f;
    /// 1 forward, -1 reverse.
    int direction = 1;

    // ---- lights ----
    bool lowBeamHeadLightsOn = false;
    /// The game's horn signal.
    bool highBeamHeadLightsOn = false;
    /// Colour of the headlights.
    pf::Color headLightsColor = pf::Color::White();
    /// Tyre-smoke colour on the ground (the car's only ground material).
    pf::Color wheelSmokeColor = pf::Color::White();

    // ---- parts ----
    /// Centre of mass: set on the body every physics step; also a ray origin for the game.
    pf::Ref<pf::GameObject> COM;
    pf::Ref<DRV_WheelCollider> FrontLeftWheelCollider;
    pf::Ref<DRV_WheelCollider> FrontRightWheelCollider;
    pf::Ref<DRV_WheelCollider> RearLeftWheelCollider;
    pf::Ref<DRV_WheelCollider> RearRightWheelCollider;
    /// Any further rear wheels (trucks); they follow the rear settings.
    std::vector<pf::Ref<DRV_WheelCollider>> ExtraRearWheelsCollider;
    /// Where the engine sounds play from (the car's top object when unset).
    pf::Ref<pf::GameObject> engineSoundPosition;
    /// Played once when the engine is started.
    pf::AudioClipPtr engineStartClip;
    /// The idle engine loop; its source is made on the first physics step.
    pf::AudioClipPtr engineClipIdle;
    pf::Ref<pf::AudioSource> engineSoundIdle;

    /// The car's rigid body (on the same object); nullptr when it has none.
    pf::Rigidbody* rigid() const;
    /// The four wheels and any extra rear wheels that exist, front first.
    void GetWheels(std::vector<DRV_WheelCollider*>& out) const;

    // ---- operations ----
    /// Starts the engine one second of game time from now, with the start sound; nothing when it
    /// already runs.
    void StartEngine();
    /// Stops the engine at once: fuel input 0, not running.
    void KillEngine();
    /// Start request that respects the showroom marker: without a marker the engine is killed,
    /// a showroom car is left alone, an ordinary marked car gets `StartEngine`.
    void SetEngine(bool state);
    /// Builds the default gearbox (ratios from first to top gear, shift speeds from the wheels).
    void CreateDefaultGears();
    /// Rebuilds `engineTorqueCurve` from its three points and remembers the values it used.
    void RebuildTorqueCurve();

    // ---- the steps, public so tests can drive them on their own ----
    /// Once per frame: turns the input manager's record into the car's inputs.
    void ApplyInputs(const DRV_Inputs& record, float deltaTime);
    /// Once per physics step: engine, wheels, gearbox, nitrous, helpers.
    void PhysicsStep(float dt);

    // ---- read-only mirrors for tools and automation ----
    /// Yaw in degrees, -180..180, 0 facing down the road (+z), positive to the right; refreshed
    /// every physics step.
    float heading = 0.0f;
    /// World position; refreshed every physics step.
    pf::Vector3 position;

    // ---- hooks ----
    void Awake() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;

private:
    pf::Routine StartEngineRoutine();
    pf::Routine ShiftRoutine(int gear);
    void UpdateEngine(float dt, pf::Rigidbody* body);
    void UpdateWheels();
    void UpdateGearbox(float dt);
    void UpdateRevLimiter();
    void UpdateNitrous(float dt);
    void UpdateHelpers(pf::Rigidbody* body);
    void ApplyCenterOfMassAndDownForce(pf::Rigidbody* body);
    float GearRatio() const;
    float DriveWheelRadius() const;
    bool AnyWheelGrounded() const;

    // the values the torque curve was last built from (-1: never built)
    float _lastMaxTorque = -1.0f, _lastTorqueAtRPM = -1.0f, _lastMinRPM = -1.0f, _lastMaxRPM = -1.0f;
    float _rawSteer = 0.0f;    // the steering input after the rate limit, before the heading hold
    float _rawThrottle = 0.0f; // this frame's pedal inputs as read (the gearbox's reverse logic)
    float _rawBrake = 0.0f;
    float _counterSteer = 0.0f;
    float _oldYaw = 0.0f;
    bool _oldYawValid = false;
    bool _starting = false;
    pf::RoutineId _startRoutine = 0;
    std::vector<DRV_WheelCollider*> _wheels; // refilled every step; capacity kept
};
