/*
 * Compares the event system's selection with `button` in every late update and writes one of two
 * colours to `rim`, so no focus state is stored.
 */
#include "race_ui/XFocusRim.h"

#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

void XFocusRim::OnDisable() {
    if (pf::Image* r = rim.Get()) r->color = restColor;
}

void XFocusRim::LateUpdate() {
    pf::Image* r = rim.Get();
    if (!r) return;
    // Without the null test, an unset button would match an empty selection and light the rim.
    const bool focused = button.Get() && pf::EventSystem::selected() == button.Get();
    r->color = focused ? focusColor : restColor;
}

void XFocusRim::Reflect(pf::Reflector& r) {
    r.Field("button", button);
    r.Field("rim", rim);
    r.Field("focusColor", focusColor);
    r.Field("restColor", restColor);
}
