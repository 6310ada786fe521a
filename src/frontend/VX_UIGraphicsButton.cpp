/*
 * Ties one button to one quality level: a click sets the level, and each frame the button's colour
 * is worked out again from the engine's current level. Because it polls, a level changed
 * elsewhere, such as on the options screen, moves the highlight without any notification.
 */
#include "frontend/VX_UIGraphicsButton.h"

#include "platform/core/GameObject.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Button.h"

void VX_UIGraphicsButton::Awake() {
    button = GetComponent<pf::Button>();
    if (pf::Graphic* g = button ? button->ResolveTarget() : nullptr) defButtonColor = g->color;
}

void VX_UIGraphicsButton::OnClick() {
    pf::QualitySettings::SetQualityLevel(int(_graphicsLevel));
}

void VX_UIGraphicsButton::Update() {
    pf::Graphic* g = button ? button->ResolveTarget() : nullptr;
    if (!g) return;
    g->color = pf::QualitySettings::GetQualityLevel() == int(_graphicsLevel) ? kHighlight : defButtonColor;
}

bool VX_UIGraphicsButton::Call(std::string_view op) {
    if (op != "OnClick") return false;
    OnClick();
    return true;
}

void VX_UIGraphicsButton::Reflect(pf::Reflector& r) {
    r.Field("_graphicsLevel", _graphicsLevel);
    r.Field("button", button);
    r.Field("defButtonColor", defButtonColor);
}
