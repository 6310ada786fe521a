/*
 * Clicks, submits and both setters end in Set, which syncs the graphic, stores the state, switches
 * off the rest of the group and then notifies. Flip adds the limits on user input that the setters
 * skip. A group keeps no member list, so its toggles are found by searching the scene.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace pf {

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    // Done before the early return, so setting the current state again still corrects a graphic
    // that is out of step.
    if (Graphic* g = graphic.Get(); g && g->enabled() != on) g->SetEnabled(on);
    if (on == _isOn) return;
    _isOn = on;
    // The others go off, and raise their events, before this toggle raises its own.
    if (on)
        if (ToggleGroup* grp = group.Get(); grp && gameObject() && gameObject()->scene())
            for (Toggle* t : gameObject()->scene()->FindObjectsOfType<Toggle>(true))
                if (t != this && t->group.Get() == grp && t->_isOn) t->Set(false, notify);
    if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::Flip() {
    if (!IsInteractable()) return;
    if (_isOn)
        if (ToggleGroup* grp = group.Get(); grp && !grp->allowSwitchOff) return;
    SetIsOn(!_isOn);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    Flip();
}
void Toggle::OnSubmit() {
    Flip();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (Graphic* g = graphic.Get(); g && g->enabled() != _isOn) g->SetEnabled(_isOn);
}

void Toggle::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    r.Field("isOn", _isOn);
    r.Field("graphic", graphic);
    r.Field("group", group);
}

Toggle* ToggleGroup::ActiveToggle() const {
    if (!gameObject() || !gameObject()->scene()) return nullptr;
    for (Toggle* t : gameObject()->scene()->FindObjectsOfType<Toggle>(true))
        if (t->group.Get() == this && t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::Reflect(Reflector& r) {
    r.Field("allowSwitchOff", allowSwitchOff);
}

} // namespace pf
