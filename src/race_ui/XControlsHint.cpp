/*
 * Compares the mobile controller setting with forTouch on enable and every frame, and sets the
 * canvas group to match.
 */
#include "race_ui/XControlsHint.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "vehicle/DRV_Settings.h"

bool XControlsHint::Showing() const {
    return DRV_Settings::Instance()->mobileControllerEnabled == forTouch;
}

void XControlsHint::Apply() {
    pf::CanvasGroup* group = GetComponent<pf::CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<pf::CanvasGroup>();
    const bool on = Showing();
    group->alpha = on ? 1.0f : 0.0f;
    // A faded hint must not catch touches meant for what lies beneath.
    group->blocksRaycasts = on;
}

void XControlsHint::Reflect(pf::Reflector& r) {
    r.Field("forTouch", forTouch);
}
