/*
 * Keeps a control's tint in step with its state. Pointer events and enabling apply it at once, and
 * LateUpdate applies it again. Apart from the press count, the state is worked out afresh each
 * time.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

namespace pf {

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Starts at the control's own object, so a group there counts too; disabled groups are
    // skipped.
    for (const GameObject* g = gameObject(); g; g = g->parent())
        if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled() && !cg->interactable) return false;
    return true;
}

bool Selectable::isSelected() const {
    return EventSystem::selected() == this;
}

Graphic* Selectable::ResolveTarget() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::ApplyTint() {
    Graphic* g = ResolveTarget();
    if (!g) return;
    // The first match wins: a disabled control shows no press, and a press hides the selection.
    if (!IsInteractable())
        g->SetTint(disabledColor);
    else if (isPressed())
        g->SetTint(pressedColor);
    else if (isSelected())
        g->SetTint(selectedColor);
    else
        g->SetTint(normalColor);
}

void Selectable::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable()) return;
    ++_pressCount;
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEvent&) {
    // Counts down even when not interactable, so a control switched off while held does not stay
    // pressed; the guard covers a release whose press was not counted.
    if (_pressCount > 0) --_pressCount;
    ApplyTint();
}

void Selectable::OnEnable() {
    ApplyTint();
}

void Selectable::OnDisable() {
    // Forgets held pointers, so the control does not come back pressed when enabled again.
    _pressCount = 0;
    if (Graphic* g = ResolveTarget()) g->SetTint(normalColor);
}

// The interactable flag and groups can change at any time from game code; the tint follows
// once per frame instead of asking every writer to refresh it.
void Selectable::LateUpdate() {
    ApplyTint();
}

void Selectable::Reflect(Reflector& r) {
    r.Field("interactable", interactable);
    r.Field("targetGraphic", targetGraphic);
    r.Field("normalColor", normalColor);
    r.Field("pressedColor", pressedColor);
    r.Field("selectedColor", selectedColor);
    r.Field("disabledColor", disabledColor);
    r.Field("navigable", navigable);
}

} // namespace pf
