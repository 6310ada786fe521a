#pragma once
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace pf {

class ToggleGroup;

/// An on/off control; a click flips it. In a group, switching one on switches the others off, and
/// the last one on cannot be switched off unless the group allows it.
class Toggle final : public Selectable {
    PF_COMPONENT(Toggle)
public:
    /// Shown while on (the check mark).
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    /// Raised with the new state each time it changes.
    UiEvent<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEvent& e) override;
    void OnSubmit() override;
    void OnEnable() override;
    void Reflect(Reflector& r) override;

private:
    void Flip();
    void Set(bool on, bool notify);
    bool _isOn = false;
};

/// Makes its toggles mutually exclusive.
class ToggleGroup final : public Component {
    PF_COMPONENT(ToggleGroup)
public:
    /// Whether clicking the toggle that is on may leave none on.
    bool allowSwitchOff = false;
    /// The toggle that is on, if any (searches the scene for toggles of this group).
    Toggle* ActiveToggle() const;
    void Reflect(Reflector& r) override;
};

} // namespace pf
