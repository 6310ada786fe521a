/*
 * Turns the on-screen controls into the shared driving input record. CheckController shows or
 * hides the set as a whole when the player car or the touch setting changes. While touch controls
 * are on, Update first narrows the set to the chosen scheme, then reads the controls, and with a
 * player car present combines the readings into mobileInputs. The buttons and the joystick are
 * read even while hidden, which works because their own OnDisable sets them back to 0.
 */
#include "vehicle/DRV_MobileButtons.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/ui/RectTransform.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_SceneManager.h"
#include "vehicle/DRV_Settings.h"
#include "vehicle/DRV_UIController.h"
#include "vehicle/DRV_UIJoystick.h"
#include "vehicle/DRV_UISteeringWheelController.h"

namespace {

// Gives null when the reference is none, and Show ignores null, so a layout without some control
// needs no special case.
template <class T> pf::GameObject* ObjectOf(const pf::Ref<T>& ref) {
    T* c = ref.Get();
    return c ? c->gameObject() : nullptr;
}

// Activation changes only when needed: switching an object on or off runs its hooks.
void Show(pf::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

template <class T> void Show(const pf::Ref<T>& ref, bool on) {
    Show(ObjectOf(ref), on);
}

// A control that is not in the layout reads as 0, so the sums in Update need no null checks.
float Read(const pf::Ref<DRV_UIController>& ref) {
    DRV_UIController* c = ref.Get();
    return c ? c->input : 0.0f;
}

} // namespace

void DRV_MobileButtons::OnEnable() {
    // The component itself is the key of this subscription. OnDisable removes it by the same key,
    // so a disabled component is no longer called with its captured pointer.
    DRV_SceneManager::OnVehicleChanged.Add(this, [this](DRV_CarControllerV3*) { CheckController(); });
}

void DRV_MobileButtons::OnDisable() {
    DRV_SceneManager::OnVehicleChanged.Remove(this);
}

void DRV_MobileButtons::Start() {
    // Remembers the layout's position for RestoreBrakeButton. Without a brake button the field
    // keeps its default, and the restore then does nothing either.
    if (DRV_UIController* b = brakeButton.Get())
        if (auto* rt = b->GetComponent<pf::RectTransform>())
            orgBrakeButtonPos = {rt->anchoredPosition.x, rt->anchoredPosition.y, 0.0f};
    CheckController();
}

void DRV_MobileButtons::CheckController() {
    // Leaving here keeps _checked false, so Update does not start comparing the setting until one
    // pass has run with a player car.
    if (!DRV_SceneManager::ActivePlayer()) return;
    const bool on = DRV_Settings::Instance()->mobileControllerEnabled;
    _checked = true;
    _checkedOn = on;
    Show(gasButton, on);
    Show(leftButton, on);
    Show(rightButton, on);
    Show(brakeButton, on);
    Show(steeringWheel, on);
    Show(handbrakeButton, on);
    Show(NOSButton, on);
    Show(NOSButtonSteeringWheel, on);
    Show(joystick, on);
    // These two are only ever hidden here; switching touch controls on leaves them as they are.
    if (!on) {
        Show(gradualGasButton, false);
        // This reference already holds a game object rather than a component, so it is passed
        // directly instead of through ObjectOf.
        Show(gearButton.Get(), false);
    }
}

void DRV_MobileButtons::SetAccelerometer(bool on) {
    // The scheme step calls this every frame, so the device is switched only when its state
    // differs.
    if (pf::Input::accelerometerEnabled() != on) pf::Input::SetAccelerometerEnabled(on);
    DRV_InputManager::gyroUsed = on;
}

void DRV_MobileButtons::RestoreBrakeButton() {
    if (DRV_UIController* b = brakeButton.Get())
        if (auto* rt = b->GetComponent<pf::RectTransform>())
            rt->anchoredPosition = {orgBrakeButtonPos.x, orgBrakeButtonPos.y};
}

// Runs every frame while touch controls are on, so a scheme changed during the race takes effect
// at the next Update. Repeating it is cheap because Show skips objects already in the wanted
// state.
void DRV_MobileButtons::SetMobileController() {
    using MC = DRV_Settings::MobileController;
    const DRV_Settings* settings = DRV_Settings::Instance();
    pf::GameObject* left = ObjectOf(leftButton);
    switch (settings->mobileController) {
    case MC::TouchScreen: {
        SetAccelerometer(false);
        gyroInput = 0.0f;
        Show(steeringWheel, false);
        Show(NOSButton, canUseNos);
        Show(joystick, false);
        // Must be sampled before Show below. It is true only on the change into this scheme, so
        // the brake button is put back once and not every frame.
        const bool leftWasHidden = left && !left->activeSelf();
        Show(leftButton, true);
        Show(rightButton, true);
        if (leftWasHidden) RestoreBrakeButton();
        break;
    }
    case MC::Gyro: {
        SetAccelerometer(true);
        float target = pf::Input::acceleration().x * settings->gyroSensitivity;
        // Moves a share of the remaining distance each frame to smooth out jitter. With an
        // acceleration of 0.3 and sensitivity 2 the target is 0.6; from 0, a frame of 1/60 s
        // covers 1/12 of it and gives 0.05. The clamp makes frames of 0.2 s or longer land on the
        // target instead of overshooting.
        gyroInput += (target - gyroInput) * pf::Mathf::Clamp01(pf::Time::deltaTime() * 5.0f);
        Show(steeringWheel, false);
        Show(NOSButton, canUseNos);
        Show(joystick, false);
        Show(leftButton, false);
        Show(rightButton, false);
        break;
    }
    case MC::SteeringWheel: {
        SetAccelerometer(false);
        gyroInput = 0.0f;
        pf::GameObject* wheel = ObjectOf(steeringWheel);
        // Sampled before the wheel is shown, as with the left button in the TouchScreen case.
        const bool wheelWasHidden = wheel && !wheel->activeSelf();
        Show(wheel, true);
        Show(NOSButton, false);
        Show(NOSButtonSteeringWheel, canUseNos);
        Show(joystick, false);
        Show(leftButton, false);
        Show(rightButton, false);
        if (wheelWasHidden) RestoreBrakeButton();
        break;
    }
    case MC::Joystick: {
        SetAccelerometer(false);
        gyroInput = 0.0f;
        Show(steeringWheel, false);
        Show(NOSButton, canUseNos);
        pf::GameObject* stick = ObjectOf(joystick);
        const bool stickWasHidden = stick && !stick->activeSelf();
        Show(stick, true);
        Show(leftButton, false);
        Show(rightButton, false);
        if (stickWasHidden) RestoreBrakeButton();
        break;
    }
    }
}

void DRV_MobileButtons::Update() {
    const bool on = DRV_Settings::Instance()->mobileControllerEnabled;
    // Switched on after the car was fitted out (the first touch of a desktop's screen): the
    // pedals come up too, not only the steering the type's own step shows.
    if (_checked && on != _checkedOn) CheckController();
    if (!on) return;

    // Comes before the reads, so a button hidden by a scheme change already reads 0 in this frame.
    SetMobileController();

    throttleInput = Read(gasButton) + Read(gradualGasButton);
    brakeInput = Read(brakeButton);
    leftInput = Read(leftButton);
    rightInput = Read(rightButton);
    handbrakeInput = Read(handbrakeButton);
    // Adding both nitrous buttons spares a check of which scheme is active, and the clamp keeps
    // two held buttons at 1.
    boostInput = pf::Mathf::Clamp01(Read(NOSButton) + Read(NOSButtonSteeringWheel));
    // Nitrous needs the throttle open, so the boost button opens it too.
    throttleInput = pf::Mathf::Clamp01(throttleInput + boostInput);
    if (DRV_UISteeringWheelController* w = steeringWheel.Get()) steeringWheelInput = w->input;
    if (DRV_UIJoystick* j = joystick.Get()) joystickInput = j->inputHorizontal;

    DRV_CarControllerV3* car = DRV_SceneManager::ActivePlayer();
    if (!car) return;
    // Read after the scheme step, so a change of car shows or hides the nitrous button one frame
    // later.
    canUseNos = car->useNOS;
    mobileInputs.throttleInput = throttleInput;
    mobileInputs.brakeInput = brakeInput;
    // Left and right held together cancel out: 1 - 1 = 0. The other terms are added without asking
    // for the scheme, which is why the schemes other than Gyro reset gyroInput.
    mobileInputs.steerInput = (rightInput - leftInput) + steeringWheelInput + gyroInput + joystickInput;
    mobileInputs.handbrakeInput = handbrakeInput;
    mobileInputs.boostInput = boostInput;
}

void DRV_MobileButtons::Reflect(pf::Reflector& r) {
    r.Field("gasButton", gasButton);
    r.Field("gradualGasButton", gradualGasButton);
    r.Field("brakeButton", brakeButton);
    r.Field("leftButton", leftButton);
    r.Field("rightButton", rightButton);
    r.Field("steeringWheel", steeringWheel);
    r.Field("handbrakeButton", handbrakeButton);
    r.Field("NOSButton", NOSButton);
    r.Field("NOSButtonSteeringWheel", NOSButtonSteeringWheel);
    r.Field("gearButton", gearButton);
    r.Field("joystick", joystick);
    r.Field("throttleInput", throttleInput);
    r.Field("brakeInput", brakeInput);
    r.Field("leftInput", leftInput);
    r.Field("rightInput", rightInput);
    r.Field("steeringWheelInput", steeringWheelInput);
    r.Field("handbrakeInput", handbrakeInput);
    r.Field("boostInput", boostInput);
    r.Field("gyroInput", gyroInput);
    r.Field("joystickInput", joystickInput);
    r.Field("canUseNos", canUseNos);
    r.Field("orgBrakeButtonPos", orgBrakeButtonPos);
}
