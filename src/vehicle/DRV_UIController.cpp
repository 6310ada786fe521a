/*
 * Turns holding a control into a value from 0 to 1. Pointer events and OnPress only set the
 * pressing flag; LateUpdate then moves the value by the frame time or takes it from a slider.
 * HoldIfMarked runs after those changes to put a marked control back to held and full.
 */
#include "vehicle/DRV_UIController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "vehicle/DRV_Settings.h"

void DRV_UIController::Awake() {
    button = GetComponent<pf::Button>();
    slider = GetComponent<pf::Slider>();
}

// A marked control is at full value from the moment it shows, so the automatic throttle holds
// on the very first frame whatever order the frame hooks run in.
void DRV_UIController::OnEnable() {
    HoldIfMarked();
}

void DRV_UIController::HoldIfMarked() {
    if (!XIsAccelerationButton) return;
    pressing = true;
    input = 1.0f;
}

void DRV_UIController::OnPointerDown(const pf::PointerEvent&) {
    pressing = true;
    HoldIfMarked();
}

// For a marked control the release is undone at once by HoldIfMarked.
void DRV_UIController::OnPointerUp(const pf::PointerEvent&) {
    pressing = false;
    HoldIfMarked();
}

void DRV_UIController::OnPress(bool isPressed) {
    pressing = isPressed;
    HoldIfMarked();
}

void DRV_UIController::Update() {
    HoldIfMarked();
}

void DRV_UIController::LateUpdate() {
    // A button that cannot be used drops to 0 at once instead of falling gradually.
    if (pf::Button* b = button.Get(); b && !b->interactable) {
        pressing = false;
        input = 0.0f;
        HoldIfMarked();
        return;
    }
    pf::Slider* s = slider.Get();
    if (s && !s->interactable) {
        pressing = false;
        input = 0.0f;
        s->SetValueWithoutNotify(0.0f);
        return;
    }
    const DRV_Settings* settings = DRV_Settings::Instance();
    if (!s) {
        // At the default rate of 10 per second, a frame of 1/60 s changes the value by about 0.17,
        // so full input takes six frames. The clamp at the end stops it at 0 and 1.
        if (pressing)
            input += pf::Time::deltaTime() * settings->UIButtonSensitivity;
        else
            input -= pf::Time::deltaTime() * settings->UIButtonGravity;
    } else {
        // A slider skips the gradual rise and fall: on release both the value and the slider jump
        // to 0.
        input = pressing ? s->value() : 0.0f;
        s->SetValueWithoutNotify(input);
    }
    input = pf::Mathf::Clamp01(input);
}

// HoldIfMarked is left out here on purpose of the reset: a hidden control reads 0, and OnEnable
// restores a marked one.
void DRV_UIController::OnDisable() {
    input = 0.0f;
    pressing = false;
}

void DRV_UIController::Reflect(pf::Reflector& r) {
    r.Field("XIsAccelerationButton", XIsAccelerationButton);
    r.Field("button", button);
    r.Field("slider", slider);
    r.Field("input", input);
    r.Field("pressing", pressing);
}
