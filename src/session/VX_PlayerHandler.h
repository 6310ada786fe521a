#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace pf {
class AudioSource;
class Rigidbody;
} // namespace pf
class DRV_CarControllerV3;

/// The player car's scoring component (every player car template carries one). During a race it
/// measures what the game rewards (distance, speed score, near misses and their chain, overspeed
/// and opposite-direction time, the time-attack clock, the bomb), ends the run on a crash, the
/// clock or the bomb, pays the run's coins and raises the three player events. It also puts a
/// stuck or fallen car back on the road, drives the horn and siren, and lets the player make a
/// traffic car ahead change lanes by flashing the high beam.
class VX_PlayerHandler final : public pf::Component {
    PF_COMPONENT(VX_PlayerHandler)
public:
    /// Side of a near miss, as the score pop-up numbers them.
    static constexpr int kSideLeft = 0;
    static constexpr int kSideRight = 1;

    /// The run ended by...
    enum class EndCause { None, Crash, Clock, Bomb };

    pf::Ref<DRV_CarControllerV3> carController;
    pf::Ref<pf::Rigidbody> rigid;
    /// Upgrade ceilings handed to the upgrade components of the car when it is created.
    float maxEngineTorque = 300.0f;
    float maxBrakeTorque = 2000.0f;
    float maxHandlingStrength = 0.1f;
    float maxSpeed = 360.0f;
    /// The run has ended.
    bool gameOver = false;
    /// Run score.
    float score = 0.0f;
    /// Time-attack clock, seconds.
    float timeLeft = 100.0f;
    /// Current near-miss chain and the run's longest.
    int combo = 0;
    int maxCombo = 0;
    /// Car speed in km/h, copied every frame.
    float speed = 0.0f;
    /// Distance driven, km.
    float distance = 0.0f;
    /// Game seconds of racing: from the hand-over of control to the end of the run.
    float raceSeconds = 0.0f;
    /// Seconds of the current overspeed stretch, and of the run.
    float highSpeedCurrent = 0.0f;
    float highSpeedTotal = 0.0f;
    /// Seconds of the current stretch against traffic, and of the run.
    float opposideDirectionCurrent = 0.0f;
    float opposideDirectionTotal = 0.0f;
    /// Car position at the previous scoring frame.
    pf::Vector3 previousPosition;
    /// Names of the traffic cars last seen beside the car by the left and right rays.
    std::optional<std::string> currentTrafficCarNameLeft;
    std::optional<std::string> currentTrafficCarNameRight;
    int nearMisses = 0;
    /// Seconds since the last near miss.
    float comboTime = 0.0f;
    /// The bomb is armed (bomb mode).
    bool bombTriggered = false;
    /// Bomb health 0..100.
    float bombHealth = 100.0f;
    /// Horn (or siren) source, made when the component is enabled.
    pf::Ref<pf::AudioSource> hornSource;
    /// How the run ended (for the race summary); None while it runs.
    EndCause endCause = EndCause::None;
    /// The coins paid at the end of the run: distance, near misses, overspeed, opposite direction.
    std::array<int, 4> paidScores{};

    static pf::Event<VX_PlayerHandler*> OnPlayerSpawned;
    /// The player, the points just added (truncated) and the side (`kSideLeft` or `kSideRight`).
    static pf::Event<VX_PlayerHandler*, int, int> OnNearMiss;
    /// The player and the coins paid, once when the run ends.
    static pf::Event<VX_PlayerHandler*, std::array<int, 4>> OnPlayerDied;

    /// The session handler's `gameStarted` (false without one).
    bool gameStarted() const;

    /// Ends the run: no control, engine off, coins paid per category, `OnPlayerDied` raised.
    void GameOver() { GameOver(EndCause::Crash); }
    void GameOver(EndCause cause);
    /// Puts a stopped, off-road or fallen car back on the road centre 10 m ahead.
    void CheckStatus();
    /// The near-miss, horn-request and horn sound work of one physics step.
    void CheckNearMiss(float dt);
    /// Sets the car's height from the ground under its first wheel.
    void CheckGroundGap();

    /// Points of the near miss that makes the chain `combo` long.
    static float NearMissPoints(int combo);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const pf::Collision& collision) override;
    void Reflect(pf::Reflector& r) override;

private:
    bool Scoring() const;
    void Side(const pf::Vector3& origin, const pf::Vector3& dir, std::optional<std::string>& seen, int side);
    void Explode();
    bool _scoringStarted = false; // previousPosition holds a real position
    // The settings asset and its traffic layer, looked up once when the car is created.
    const class VX_VelodashProperties* _props = nullptr;
    uint32_t _trafficMask = 0;
    pf::AudioClipPtr _siren; // fitted once the siren has sounded
};
