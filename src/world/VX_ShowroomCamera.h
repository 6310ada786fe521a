#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class GameObject;
struct PointerEvent;
} // namespace pf

/// The garage camera: orbits the displayed car, turning slowly by itself, and follows the
/// player's drags. It eases on unscaled time so it stays smooth while the game is paused.
class VX_ShowroomCamera final : public pf::Component {
    PF_COMPONENT(VX_ShowroomCamera)
public:
    /// What the camera orbits (scene data).
    pf::Ref<pf::GameObject> target;
    /// Orbit radius (m).
    float distance = 8.0f;
    /// Turn by itself.
    bool orbitingNow = true;
    /// Self-turn rate, degrees per second of game time.
    float orbitSpeed = 5.0f;
    /// Ease towards the orbit pose instead of jumping.
    bool smooth = true;
    /// Pitch limits, degrees.
    float minY = 5.0f, maxY = 35.0f;
    /// Drag sensitivity.
    float dragSpeed = 10.0f;
    /// Yaw, degrees.
    float orbitX = 0.0f;
    /// Pitch, degrees.
    float orbitY = 0.0f;

    /// A drag on the garage surface. Pixel deltas arrive with y growing downwards; dragging up
    /// lowers the pitch and dragging right turns the yaw up.
    void OnDrag(const pf::PointerEvent& pointerData) override;
    /// `orbitingNow` = `state`.
    void ToggleAutoRotation(bool state) { orbitingNow = state; }
    /// Wraps one turn past ±360, then clamps to min..max.
    static float ClampAngle(float angle, float min, float max);

    void Awake() override;
    void LateUpdate() override;
    void Reflect(pf::Reflector& r) override;
};
