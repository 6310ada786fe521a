/*
 * Sends both a pointer click and the confirm key through one press, which raises the event only
 * while the control is interactable.
 */
#include "platform/ui/Button.h"

namespace pf {

void Button::OnPointerClick(const PointerEvent&) {
    Press();
}

void Button::OnSubmit() {
    Press();
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    r.Field("onClick.targets", onClick.targets);
    r.Field("onClick.operations", onClick.operations);
}

} // namespace pf
