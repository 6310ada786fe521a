/*
 * Fills in the neon kind's part of the shared purchase button. Ownership is looked up under the
 * car's name followed by the colour key, so the same neon is owned separately on each car.
 */
#include "customisation/VX_UI_Neon.h"

#include "customisation/VX_VehicleUpgrade_NeonManager.h"
#include "customisation/XCosmeticStore.h"
#include "localisation/XGarageMessages.h"
#include "localisation/XLanguage.h"
#include "platform/prefs/Prefs.h"

namespace {

VX_VehicleUpgrade_NeonManager* Manager() {
    return XCosmeticStore::SceneManager<VX_VehicleUpgrade_NeonManager>();
}

} // namespace

void VX_UI_Neon::OnEnable() {
    VX_VehicleUpgrade_NeonManager* neon = Manager();
    if (!neon) return;
    // The key has to be in place before CheckPurchase, because Owned builds the stored name from
    // it. If the manager has no key for this index, the present one stays.
    if (const std::string* k = neon->KeyOf(index)) key = *k;
    CheckPurchase();
}

bool VX_UI_Neon::HasManager() const {
    return Manager() != nullptr;
}

bool VX_UI_Neon::Owned() {
    return index == -1 || pf::Prefs::HasKey(XCosmeticStore::CarName(*Manager()) + key);
}

void VX_UI_Neon::FitItem() {
    Manager()->Upgrade(index);
}

bool VX_UI_Neon::Fitted() const {
    return Manager()->selectedIndex == index;
}

std::string VX_UI_Neon::Refusal(long long shortfall) {
    XOptionsLanguage = XLanguage::Stored();
    return XGarageMessages::Refusal(XGarageMessages::Kind::Neon, shortfall, XOptionsLanguage);
}

void VX_UI_Neon::Reflect(pf::Reflector& r) {
    ReflectPurchase(r);
    r.Field("index", index);
    r.Field("key", key);
    r.Field("XOptionsLanguage", XOptionsLanguage);
}
