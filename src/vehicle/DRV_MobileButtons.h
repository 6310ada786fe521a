#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "vehicle/DRV_InputManager.h"

namespace pf {
class GameObject;
} // namespace pf
class DRV_CarControllerV3;
class DRV_UIController;
class DRV_UIJoystick;
class DRV_UISteeringWheelController;

/// The on-screen driving controls of the race interface (one per interface): shows the controls of
/// the chosen control type, reads them once per frame and writes the shared input record that the
/// input manager hands to the player's car while touch controls are enabled.
class DRV_MobileButtons final : public pf::Component {
    PF_COMPONENT(DRV_MobileButtons)
public:
    // Controls, set per layout; any may be none.
    pf::Ref<DRV_UIController> gasButton;
    pf::Ref<DRV_UIController> gradualGasButton;
    pf::Ref<DRV_UIController> brakeButton;
    pf::Ref<DRV_UIController> leftButton;
    pf::Ref<DRV_UIController> rightButton;
    pf::Ref<DRV_UISteeringWheelController> steeringWheel;
    pf::Ref<DRV_UIController> handbrakeButton;
    pf::Ref<DRV_UIController> NOSButton;
    /// The nitrous button of the steering-wheel layout.
    pf::Ref<DRV_UIController> NOSButtonSteeringWheel;
    pf::Ref<pf::GameObject> gearButton;
    pf::Ref<DRV_UIJoystick> joystick;

    // This frame's values, 0..1 (steering values -1..1).
    float throttleInput = 0.0f;
    float brakeInput = 0.0f;
    float leftInput = 0.0f;
    float rightInput = 0.0f;
    float steeringWheelInput = 0.0f;
    float handbrakeInput = 0.0f;
    float boostInput = 0.0f;
    float gyroInput = 0.0f;
    float joystickInput = 0.0f;

    /// The player's car has nitrous (taken from it every frame).
    bool canUseNos = false;
    /// Where the brake button was when the scene started (its anchored position, z 0).
    pf::Vector3 orgBrakeButtonPos;

    /// The shared record this component writes (the input manager's).
    static inline DRV_Inputs& mobileInputs = DRV_InputManager::mobileInputs;

    /// Shows every control when touch controls are enabled and hides them all otherwise; does
    /// nothing before a player car is registered. Runs at start, whenever the player car changes,
    /// and when touch controls are switched on or off during the race (a first touch of the
    /// screen on a desktop).
    void CheckController();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void Reflect(pf::Reflector& r) override;

private:
    bool _checkedOn = false; // whether touch controls were on when the controls were last shown or hidden
    bool _checked = false;
    void SetMobileController();
    void SetAccelerometer(bool on);
    void RestoreBrakeButton();
};
