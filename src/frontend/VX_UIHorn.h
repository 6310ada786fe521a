#pragma once
#include "platform/core/Component.h"

/// The race screen's horn button: holds the player car's high-beam flag (the game's horn) while
/// it is pressed. Hidden when touch controls are off (keys and pads have their own horn).
class VX_UIHorn final : public pf::Component {
    PF_COMPONENT(VX_UIHorn)
public:
    /// The button is held.
    bool isPressing = false;

    void OnEnable() override;
    void Update() override;
    void OnPointerDown(const pf::PointerEvent& e) override;
    void OnPointerUp(const pf::PointerEvent& e) override;
    void Reflect(pf::Reflector& r) override;
};
