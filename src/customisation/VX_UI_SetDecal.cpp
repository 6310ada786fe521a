/*
 * Fits a decal to the slot chosen in the scene's decal manager and records its purchase. The
 * stored mark holds the decal index but no car name, so one purchase counts on every car.
 */
#include "customisation/VX_UI_SetDecal.h"

#include "customisation/VX_VehicleUpgrade_Decal.h"
#include "customisation/VX_VehicleUpgrade_DecalManager.h"
#include "customisation/XCosmeticStore.h"
#include "localisation/XGarageMessages.h"
#include "platform/prefs/Prefs.h"
#include "session/VX_PrefKeys.h"

namespace {

VX_VehicleUpgrade_DecalManager* Manager() {
    return XCosmeticStore::SceneManager<VX_VehicleUpgrade_DecalManager>();
}

std::string MarkKey(int index) {
    return VX_PrefKeys::kDecalPrefix + std::to_string(index);
}

} // namespace

bool VX_UI_SetDecal::HasManager() const {
    return Manager() != nullptr;
}

// Taking a decal off is never sold.
bool VX_UI_SetDecal::Owned() {
    return index == -1 || pf::Prefs::HasKey(MarkKey(index));
}

void VX_UI_SetDecal::FitItem() {
    Manager()->SetDecalMaterial(index);
}

// `selectedIndex` is the slot here, not the decal. With slot 2 chosen and its `lastSelected` at 7,
// only a button with index 7 counts as fitted. A slot outside the list or an empty entry gives
// false.
bool VX_UI_SetDecal::Fitted() const {
    VX_VehicleUpgrade_DecalManager* m = Manager();
    const int slot = m->selectedIndex;
    if (slot < 0 || size_t(slot) >= m->decal.size()) return false;
    const VX_VehicleUpgrade_Decal* d = m->decal[size_t(slot)].Get();
    return d && d->lastSelected == index;
}

void VX_UI_SetDecal::MarkBought() {
    pf::Prefs::SetInt(MarkKey(index), 1);
}

std::string VX_UI_SetDecal::Refusal(long long shortfall) {
    return XGarageMessages::Refusal(XGarageMessages::Kind::Decal, shortfall, "English");
}

void VX_UI_SetDecal::Reflect(pf::Reflector& r) {
    ReflectPurchase(r);
    r.Field("index", index);
}
