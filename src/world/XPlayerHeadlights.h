#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace pf {
class GameObject;
}
class VX_PlayerHandler;

/// Fits the player's car for a night race as it is spawned: a spot beam ahead for what stands on
/// the road, a soft pool of light painted on the asphalt in front (the beam itself leaves the
/// asphalt alone: lit per pixel it is the dearest part of the screen), glow halos on the head and tail lamps,
/// a fill light that only touches the car so its paint stays readable in the dark, and lit lamp lenses. By
/// day it leaves the car alone.
class XPlayerHeadlights final : public pf::Component {
    PF_COMPONENT(XPlayerHeadlights)
public:
    /// Name of the object the lights are built under on the car.
    static constexpr const char* kRigName = "Player Headlights";

    pf::Color beamColor = pf::Color::Hex(0xFFF1DA);
    float beamIntensity = 3.2f;
    float beamRange = 38.0f;
    /// Full cone angle, degrees.
    float beamAngle = 58.0f;
    /// Length of the light pool on the road ahead of the car (m) and its opacity at the bumper.
    float poolLength = 26.0f;
    float poolStrength = 0.5f;
    /// Strength of the light that keeps the player's car visible at night.
    float fillIntensity = 1.1f;
    /// The car fitted last (none yet).
    pf::Ref<pf::GameObject> fittedCar;
    /// Its light pool, kept level on the road under the car.
    pf::Ref<pf::GameObject> lightPool;
    /// Its beam, kept upright as the body rolls.
    pf::Ref<pf::GameObject> beamObject;

    /// Fits `player`'s car when the session races at night; true when the car carries the lights
    /// afterwards (fitted now or before). No session, no player or daylight: false, nothing changes.
    bool Fit(VX_PlayerHandler* player);

    void OnEnable() override;
    void OnDisable() override;
    /// Lays the pool flat on the road under the car (at the car's height where no road is found),
    /// turned only with its heading: leaning into a turn or pitching under the brakes, the car
    /// would tip one side of it under the asphalt, where the depth test cut it along a hard line.
    /// Keeps the beam upright: it follows the car's heading and pitch, not its roll.
    void LateUpdate() override;
    void Reflect(pf::Reflector& r) override;
};
