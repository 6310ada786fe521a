/*
 * Ownership, fitting and refusal for a spoiler button. A spoiler belongs to one car, and either
 * its purchase mark or the car's stored fitted position proves it owned.
 */
#include "customisation/VX_UI_Spoiler.h"

#include "customisation/VX_VehicleUpgrade_SpoilerManager.h"
#include "customisation/XCosmeticStore.h"
#include "localisation/XGarageMessages.h"
#include "platform/prefs/Prefs.h"
#include "session/VX_PrefKeys.h"

namespace {

VX_VehicleUpgrade_SpoilerManager* Manager() {
    return XCosmeticStore::SceneManager<VX_VehicleUpgrade_SpoilerManager>();
}

} // namespace

// Car "Taxi" with index 3 gives "TaxiSpoiler_3".
std::string VX_UI_Spoiler::MarkKey(const std::string& car, int index) {
    return car + "Spoiler_" + std::to_string(index);
}

bool VX_UI_Spoiler::HasManager() const {
    return Manager() != nullptr;
}

// The answer for -1 comes before the manager is touched. The fitted position is read only after
// HasKey confirms it, so a missing entry is not taken for a position.
bool VX_UI_Spoiler::Owned() {
    if (index == -1) return true;
    const std::string car = XCosmeticStore::CarName(*Manager());
    // The mark, not what this button saw before: the garage shows one car after another.
    return pf::Prefs::HasKey(MarkKey(car, index)) ||
           (pf::Prefs::HasKey(car + VX_PrefKeys::kSelectedSpoiler) &&
            pf::Prefs::GetInt(car + VX_PrefKeys::kSelectedSpoiler) == index);
}

void VX_UI_Spoiler::FitItem() {
    Manager()->Upgrade(index);
}

bool VX_UI_Spoiler::Fitted() const {
    return Manager()->selectedIndex == index;
}

void VX_UI_Spoiler::MarkBought() {
    // -1 counts as owned without a mark, so none is stored for it.
    if (index != -1) pf::Prefs::SetInt(MarkKey(XCosmeticStore::CarName(*Manager()), index), 1);
}

// English in every language, as the catalogue keeps it.
std::string VX_UI_Spoiler::Refusal(long long shortfall) {
    return XGarageMessages::Refusal(XGarageMessages::Kind::Spoiler, shortfall, "English");
}

void VX_UI_Spoiler::Reflect(pf::Reflector& r) {
    ReflectPurchase(r);
    r.Field("index", index);
}
