/*
 * Turns pointer movement round a rectangle's centre into a steering value. A press stores the
 * pointer's angle, each drag adds the change since the stored angle to steeringWheelAngle, and
 * Update derives input and the knob's place from the result. While nothing is held, Update also
 * eases the angle back to zero.
 */
#include "vehicle/DRV_UISteeringWheelController.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectTransform.h"

float DRV_UISteeringWheelController::PointerAngle(const pf::PointerEvent& e) const {
    auto* rt = GetComponent<pf::RectTransform>();
    pf::Vector2 c = rt ? rt->ScreenRect().center() : pf::Vector2{};
    // Window pixels grow downwards, so atan2 of (x, -y) is the compass angle: clockwise positive.
    return std::atan2(e.position.x - c.x, -(e.position.y - c.y)) * pf::Mathf::kRad2Deg;
}

void DRV_UISteeringWheelController::OnPointerDown(const pf::PointerEvent& e) {
    steeringWheelPressed = true;
    _lastPointerAngle = PointerAngle(e);
}

void DRV_UISteeringWheelController::OnDrag(const pf::PointerEvent& e) {
    if (!steeringWheelPressed) return;
    float a = PointerAngle(e);
    // DeltaAngle takes the short way round, so a drag from 170 to -170 degrees adds 20 instead of
    // -340 and the wheel does not jump at the bottom.
    steeringWheelAngle = pf::Mathf::Clamp(steeringWheelAngle + pf::Mathf::DeltaAngle(_lastPointerAngle, a),
                                          -steeringWheelMaximumsteerAngle, steeringWheelMaximumsteerAngle);
    // Stored even when the clamp swallowed the movement, so turning back from the stop takes
    // effect at once.
    _lastPointerAngle = a;
}

void DRV_UISteeringWheelController::OnPointerUp(const pf::PointerEvent&) {
    steeringWheelPressed = false;
}

void DRV_UISteeringWheelController::Update() {
    if (!steeringWheelPressed)
        steeringWheelAngle = pf::Mathf::MoveTowards(steeringWheelAngle, 0.0f,
                                                    steeringWheelResetPosSpeed * pf::Time::deltaTime());
    // Half of the travel, 90 of 180 degrees, gives 0.5. A maximum of 0 gives 0 and avoids the
    // division.
    input = steeringWheelMaximumsteerAngle > 0.0f
                ? pf::Mathf::Clamp(steeringWheelAngle / steeringWheelMaximumsteerAngle, -1.0f, 1.0f)
                : 0.0f;
    ShowAngle();
}

void DRV_UISteeringWheelController::ShowAngle() {
    if (pf::RectTransform* k = knob.Get()) {
        float rad = steeringWheelAngle * pf::Mathf::kDeg2Rad;
        // Sine drives x and cosine y, so angle 0 puts the knob at (0, 100) for a radius of 100,
        // and 90 degrees at (100, 0).
        k->anchoredPosition = {std::sin(rad) * knobRadius, std::cos(rad) * knobRadius};
    }
}

void DRV_UISteeringWheelController::OnDisable() {
    input = 0.0f;
    steeringWheelAngle = 0.0f;
    steeringWheelPressed = false;
    ShowAngle();
}

void DRV_UISteeringWheelController::Reflect(pf::Reflector& r) {
    r.Field("input", input);
    r.Field("steeringWheelMaximumsteerAngle", steeringWheelMaximumsteerAngle);
    r.Field("steeringWheelResetPosSpeed", steeringWheelResetPosSpeed);
    r.Field("steeringWheelAngle", steeringWheelAngle);
    r.Field("steeringWheelPressed", steeringWheelPressed);
    r.Field("knob", knob);
    r.Field("knobRadius", knobRadius);
}
