/*
 * Fits one of the car's siren models and remembers it under one key per car. Awake must gather the
 * parts before enabling restores the choice, because the stored position refers to that list; -1
 * fits none.
 */
#include "customisation/VX_VehicleUpgrade_SirenManager.h"

#include "customisation/VX_VehicleUpgrade_Siren.h"
#include "customisation/XCosmeticStore.h"
#include "session/VX_PrefKeys.h"

void VX_VehicleUpgrade_SirenManager::Awake() {
    sirens = XCosmeticStore::PartsBelow<VX_VehicleUpgrade_Siren>(*this, false);
}

void VX_VehicleUpgrade_SirenManager::CheckUpgrades() {
    selectedIndex = XCosmeticStore::RestoreChoice(*this, sirens, VX_PrefKeys::kSelectedSiren);
}

void VX_VehicleUpgrade_SirenManager::Upgrade(int index) {
    XCosmeticStore::StoreChoice(*this, sirens, VX_PrefKeys::kSelectedSiren, index, selectedIndex);
}

void VX_VehicleUpgrade_SirenManager::Reflect(pf::Reflector& r) {
    r.Field("sirens", sirens);
    r.Field("selectedIndex", selectedIndex);
}
