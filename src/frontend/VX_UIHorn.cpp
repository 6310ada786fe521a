/*
 * Copies a flag, set and cleared by pointer events, to the active player's car each frame, when
 * there is one. The copy is made whether or not the button is held, so a value written to that
 * field elsewhere lasts only until the next update here.
 */
#include "frontend/VX_UIHorn.h"

#include "platform/core/GameObject.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_SceneManager.h"
#include "vehicle/DRV_Settings.h"

void VX_UIHorn::OnEnable() {
    if (!DRV_Settings::Instance()->mobileControllerEnabled) gameObject()->SetActive(false);
}

void VX_UIHorn::OnPointerDown(const pf::PointerEvent&) {
    isPressing = true;
}
void VX_UIHorn::OnPointerUp(const pf::PointerEvent&) {
    isPressing = false;
}

void VX_UIHorn::Update() {
    if (DRV_CarControllerV3* car = DRV_SceneManager::ActivePlayer()) car->highBeamHeadLightsOn = isPressing;
}

void VX_UIHorn::Reflect(pf::Reflector& r) {
    r.Field("isPressing", isPressing);
}
