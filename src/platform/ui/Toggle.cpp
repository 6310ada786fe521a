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
    if (Graphic* g = graphic.Get(); g && g->enabled() != on) g->SetEnabled(on);
    if (on == isOn_) return;
    isOn_ = on;
    if (on)
        if (ToggleGroup* grp = group.Get(); grp && gameObject() && gameObject()->scene())
            for (Toggle* t : gameObject()->scene()->FindObjectsOfType<Toggle>(true))
                if (t != this && t->group.Get() == grp && t->isOn_) t->Set(false, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::Flip() {
    if (!IsInteractable()) return;
    if (isOn_)
        if (ToggleGroup* grp = group.Get(); grp && !grp->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    Flip();
}
void Toggle::OnSubmit() {
    Flip();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (Graphic* g = graphic.Get(); g && g->enabled() != isOn_) g->SetEnabled(isOn_);
}

void Toggle::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    r.Field("isOn", isOn_);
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
