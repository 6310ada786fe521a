#include "customisation/VX_UI_Color.h"

#include <cmath>

#include "customisation/VX_VehicleUpgrade_Paint.h"
#include "customisation/VX_VehicleUpgrade_PaintManager.h"
#include "customisation/VX_VehicleUpgrade_SpoilerManager.h"
#include "customisation/XCosmeticStore.h"
#include "localisation/XGarageMessages.h"
#include "localisation/XLanguage.h"
#include "platform/prefs/Prefs.h"
#include "session/VX_PrefKeys.h"

namespace {

VX_VehicleUpgrade_PaintManager* Manager() {
    return XCosmeticStore::SceneManager<VX_VehicleUpgrade_PaintManager>();
}

} // namespace

bool VX_UI_Color::HasManager() const {
    return Manager() != nullptr;
}

bool VX_UI_Color::Owned() {
    const std::string key = XCosmeticStore::CarName(*Manager()) + VX_PrefKeys::kBodyColor;
    return pf::Prefs::HasKey(key) && pf::Prefs::HasKey(key + VX_PrefKeys::ColorText(color));
}

void VX_UI_Color::FitItem() {
    VX_VehicleUpgrade_PaintManager* paint = Manager();
    paint->Paint(color);
    // A fitted wing wears the body's paint; without this it kept the old colour until the car
    // was shown again.
    if (pf::GameObject* car = paint->gameObject()->root())
        if (auto* spoilers = car->GetComponentInChildren<VX_VehicleUpgrade_SpoilerManager>())
            spoilers->Paint(color);
}

// Asked every frame: the colour the car shows now, not the store. A swatch counts only once
// owned, or a never-painted car would tick the swatch of its factory colour.
bool VX_UI_Color::Fitted() const {
    if (!purchased) return false;
    const VX_VehicleUpgrade_PaintManager* paint = Manager();
    const VX_VehicleUpgrade_Paint* part = paint->paints.empty() ? nullptr : paint->paints.front().Get();
    if (!part) return false;
    const pf::Color& c = part->color;
    return std::fabs(c.r - color.r) < 1e-3f && std::fabs(c.g - color.g) < 1e-3f &&
           std::fabs(c.b - color.b) < 1e-3f;
}

std::string VX_UI_Color::Refusal(long long shortfall) {
    XOptionsLanguage = XLanguage::Stored();
    return XGarageMessages::Refusal(XGarageMessages::Kind::Paint, shortfall, XOptionsLanguage);
}

void VX_UI_Color::Reflect(pf::Reflector& r) {
    ReflectPurchase(r);
    r.Field("color", color);
    r.Field("XOptionsLanguage", XOptionsLanguage);
}
