#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"

namespace pf {
class AudioSource;
class BoxCollider;
class GameObject;
class Light;
class Rigidbody;
} // namespace pf
class VX_GamePlayHandler;
class VX_TrafficLanes;

/// One traffic vehicle. Not a simulated car: a rigid body whose velocity it sets every physics
/// step. It keeps a target speed that drops when another traffic car is close ahead, now and
/// then drifts into a neighbouring lane with its signals blinking, brakes with brake lamps, runs
/// its headlights at night, plays an engine loop and, once hit, stops with hazard lights. The
/// pool places and recycles it; everything between two placements happens here.
class VX_TrafficCar final : public pf::Component {
    PF_COMPONENT(VX_TrafficCar)
public:
    enum class ChangingLines { Straight = 0, Right = 1, Left = 2 };
    enum class SignalsOn { Off = 0, Right = 1, Left = 2, All = 3 };

    /// The race's session handler, looked up on first use and cached.
    pf::Ref<VX_GamePlayHandler> VX_GamePlayHandlerInstance;
    /// The scene's traffic pool, looked up on first use and cached.
    pf::Ref<VX_TrafficLanes> VX_TrafficPoolingInstance;
    /// The car's rigid body, found when it wakes.
    pf::Ref<pf::Rigidbody> rigid;
    /// Hit by something after the spawn protection; cleared by the next placement.
    bool crashed = false;
    /// The solid body box: set on the template, else the first box collider on the car or below.
    pf::Ref<pf::BoxCollider> bodyCollider;
    /// The look-ahead trigger box, made when the car wakes.
    pf::Ref<pf::BoxCollider> triggerCollider;
    /// Lane change in progress.
    ChangingLines changingLines = ChangingLines::Straight;
    /// Lane index, 0 leftmost; written by the pool.
    int currentLine = 0;
    /// Top speed of this placement (m/s); on the template the base top speed.
    float maximumSpeed = 10.0f;
    /// The template's base top speed (m/s), copied from `maximumSpeed` when the car wakes.
    float _maximumSpeed = 10.0f;
    /// Speed the body is steered towards (m/s).
    float desiredSpeed = 0.0f;
    /// Last measured gap to a traffic car ahead (m); 50 means nothing ahead.
    float distance = 50.0f;
    /// Heading the car turns towards while not in two-way mode.
    pf::Quaternion steeringAngle = pf::Quaternion::Identity();
    /// Visual wheels to spin.
    std::vector<pf::Ref<pf::GameObject>> wheelModels;
    /// Accumulated wheel angle, degrees.
    float wheelRotation = 0.0f;
    std::vector<pf::Ref<pf::Light>> headLights;
    std::vector<pf::Ref<pf::Light>> brakeLights;
    std::vector<pf::Ref<pf::Light>> signalLights;
    /// Night race: decided when the car wakes.
    bool headlightsOn = false;
    /// Brake lamps fully lit.
    bool brakingOn = false;
    SignalsOn signalsOn = SignalsOn::Off;
    /// Blink clock, seconds.
    float signalTimer = 0.0f;
    /// Seconds since the last placement.
    float spawnProtection = 0.0f;
    /// Engine loop (template data).
    pf::AudioClipPtr engineSound;
    /// Plays `engineSound`; made when the car wakes.
    pf::Ref<pf::AudioSource> engineSoundSource;
    /// A slow vehicle (van, bus, lorry): placed in the outer lanes of its direction only.
    bool keepsRight = false;

    /// Resets the driving state after the pool moved the car: not crashed, stopped, signals off,
    /// no lane change, a new top speed between the base and 1.5 × the base, nothing ahead.
    void OnReAligned();
    /// Forgets the measured gap. Scheduled every 4 s.
    void SpeedUp();
    /// Asks for a lane change to a random side unless one is in progress. Scheduled, and sent by
    /// the player's horn.
    void ChangeLines();
    /// Per-frame lamp intensities.
    void Lights();
    /// Per-frame wheel spin.
    void Wheels();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerStay(pf::Collider& other) override;
    void OnCollisionEnter(const pf::Collision& collision) override;
    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;

    /// Half the body's length along the road (m), from the body box; 2.25 without one.
    float HalfLength() const;

private:
    uint32_t _trafficMask = 0; // the settings asset's traffic layer, read once at wake-up
    bool _backingOut = false;  // a change called off: on the way back to the old lane
    float _heldUp = 0.0f;      // seconds spent nearly stopped behind something
    static constexpr float kNoneSeen = 1e9f;
    float _nearestAhead = kNoneSeen; // the nearest car ahead reported in this physics step
    void Steer(ChangingLines side, VX_TrafficLanes* pool);
    VX_GamePlayHandler* Handler();
    VX_TrafficLanes* Pool();
    bool TwoWay();
};
