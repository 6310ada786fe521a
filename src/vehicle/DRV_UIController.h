#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Button;
class Slider;
} // namespace pf

/// A press-and-hold on-screen pedal or steering button. Its value rises while it is held and falls
/// while it is released, at the rates of `DRV_Settings` (10 per second each by default, so 0.1 s
/// from one end to the other). A slider on the same object makes the value follow the slider.
class DRV_UIController final : public pf::Component {
    PF_COMPONENT(DRV_UIController)
public:
    /// A marked control always reports full input, held or not, interactable or not: on the gas
    /// pedal it is the game's automatic throttle. Set per control in the layout.
    bool XIsAccelerationButton = false;
    /// The button on the same object (taken when the control wakes), may be none.
    pf::Ref<pf::Button> button;
    /// The slider on the same object (taken when the control wakes), may be none.
    pf::Ref<pf::Slider> slider;
    /// The current value, 0..1.
    float input = 0.0f;
    /// The control is held.
    bool pressing = false;

    /// Another press source (keys, a script) holds or releases the control.
    void OnPress(bool isPressed);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerDown(const pf::PointerEvent& e) override;
    void OnPointerUp(const pf::PointerEvent& e) override;
    void Reflect(pf::Reflector& r) override;

private:
    void HoldIfMarked();
};
