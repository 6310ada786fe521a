/*
 * Records which of two control types the player picked and colours the matching button. A click
 * writes the preference first, then switches the touch controls, and last has the chooser buttons
 * found in the scene recheck themselves, so the old highlight goes out as the new one lights.
 */
#include "frontend/VX_UIController_Type.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "session/VX_PrefKeys.h"
#include "vehicle/DRV.h"

void VX_UIController_Type::Start() {
    sprite = GetComponent<pf::Button>();
    // Taken before Check() can tint the graphic; read any later, this could record the highlight
    // as the resting colour.
    if (pf::Graphic* g = sprite ? sprite->ResolveTarget() : nullptr) defCol = g->color;
    if (!pf::Prefs::HasKey(VX_PrefKeys::kControllerType)) pf::Prefs::SetInt(VX_PrefKeys::kControllerType, 0);
    Check();
}

void VX_UIController_Type::OnClick() {
    if (_controllerType == controllerType::keypad) {
        pf::Prefs::SetInt(VX_PrefKeys::kControllerType, 0);
        DRV::SetMobileController(DRV_Settings::MobileController::TouchScreen);
    } else {
        pf::Prefs::SetInt(VX_PrefKeys::kControllerType, 1);
        DRV::SetMobileController(DRV_Settings::MobileController::Gyro);
    }
    if (pf::Scene* s = gameObject()->scene())
        for (VX_UIController_Type* t : s->FindObjectsOfType<VX_UIController_Type>())
            t->Check();
}

void VX_UIController_Type::Check() {
    pf::Graphic* g = sprite ? sprite->ResolveTarget() : nullptr;
    if (!g) return;
    const int stored = pf::Prefs::GetInt(VX_PrefKeys::kControllerType, 0);
    // The options screen can store 2 or 3 under this key. Neither has a button here, so the
    // colours are left as they are.
    if (stored != 0 && stored != 1) return;
    const bool mine = stored == int(_controllerType);
    g->color = mine ? kHighlight : defCol;
}

bool VX_UIController_Type::Call(std::string_view op) {
    if (op == "OnClick")
        OnClick();
    else if (op == "Check")
        Check();
    else
        return false;
    return true;
}

void VX_UIController_Type::Reflect(pf::Reflector& r) {
    r.Field("_controllerType", _controllerType);
    r.Field("sprite", sprite);
    r.Field("defCol", defCol);
}
