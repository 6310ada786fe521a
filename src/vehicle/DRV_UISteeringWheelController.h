#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class RectTransform;
} // namespace pf

/// The on-screen steering wheel: the player grabs it and turns it round its centre. Its value runs
/// from -1 (full left) to 1 (full right); let go, it turns back to the centre; hidden, it reads 0.
/// Interface rectangles do not rotate, so the wheel shows its angle with a knob moved round its rim.
class DRV_UISteeringWheelController final : public pf::Component {
    PF_COMPONENT(DRV_UISteeringWheelController)
public:
    /// The wheel's value, -1..1: `steeringWheelAngle` over `steeringWheelMaximumsteerAngle`.
    float input = 0.0f;
    /// How far the wheel turns each way, degrees.
    float steeringWheelMaximumsteerAngle = 180.0f;
    /// How fast a released wheel turns back, degrees per second of game time.
    float steeringWheelResetPosSpeed = 720.0f;
    /// The wheel's angle now, degrees, clockwise positive.
    float steeringWheelAngle = 0.0f;
    /// The wheel is held.
    bool steeringWheelPressed = false;
    /// The knob shown on the rim (optional), a child whose anchored position this component sets.
    pf::Ref<pf::RectTransform> knob;
    /// Distance of the knob from the centre, canvas units.
    float knobRadius = 100.0f;

    void Update() override;
    void OnDisable() override;
    void OnPointerDown(const pf::PointerEvent& e) override;
    void OnDrag(const pf::PointerEvent& e) override;
    void OnPointerUp(const pf::PointerEvent& e) override;
    void Reflect(pf::Reflector& r) override;

private:
    float PointerAngle(const pf::PointerEvent& e) const;
    void ShowAngle();
    float _lastPointerAngle = 0.0f;
};
