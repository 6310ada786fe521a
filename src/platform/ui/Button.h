#pragma once
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace pf {

/// A pressable control: a pointer going down and up over it (or the confirm key while it has the
/// focus) raises `onClick`, when it is interactable.
class Button final : public Selectable {
    PF_COMPONENT(Button)
public:
    UiEvent<> onClick;

    void OnPointerClick(const PointerEvent& e) override;
    void OnSubmit() override;
    /// Raises `onClick` as a click would (when interactable). Returns whether it did.
    bool Press();

    void Reflect(Reflector& r) override;
};

} // namespace pf
