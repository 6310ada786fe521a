#pragma once

namespace pf {
class GameObject;
}
class DRV_CarControllerV3;

/// The controller's engine sounds, kept in one place.
class DRV_EngineSound {
public:
    /// Plays the car's engine-start clip once from a new "Engine Start AudioSource" at `at`
    /// (distances 1 and 10, volume 1, destroyed when finished).
    static void PlayEngineStart(DRV_CarControllerV3& car, pf::GameObject* at);
    /// Per physics step: the idle engine loop follows the engine (made on first use when the car
    /// has an idle clip); a showroom car's idle sound is kept silent.
    static void Update(DRV_CarControllerV3& car);
};
