/*
 * Switches off each target that still exists when enabled, and never switches one back on.
 */
#include "race_ui/XHideWhenShown.h"

#include "platform/core/GameObject.h"

void XHideWhenShown::OnEnable() {
    for (auto& t : targets)
        if (pf::GameObject* g = t.Get()) g->SetActive(false);
}

void XHideWhenShown::Reflect(pf::Reflector& r) {
    r.Field("targets", targets);
}
