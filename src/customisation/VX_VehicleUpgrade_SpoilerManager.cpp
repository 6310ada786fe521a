/*
 * Remembers which spoiler a car wears: the parts are collected once on creation, each activation
 * restores the stored pick, and a new pick is shown and stored. What is stored is a position in
 * the collected list, so reordering the spoiler objects changes which model an old save shows.
 */
#include "customisation/VX_VehicleUpgrade_SpoilerManager.h"

#include "customisation/VX_VehicleUpgrade_Spoiler.h"
#include "customisation/XCosmeticStore.h"
#include "session/VX_PrefKeys.h"

void VX_VehicleUpgrade_SpoilerManager::Awake() {
    spoiler = XCosmeticStore::PartsBelow<VX_VehicleUpgrade_Spoiler>(*this, true);
}

void VX_VehicleUpgrade_SpoilerManager::CheckUpgrades() {
    selectedIndex = XCosmeticStore::RestoreChoice(*this, spoiler, VX_PrefKeys::kSelectedSpoiler);
}

void VX_VehicleUpgrade_SpoilerManager::Upgrade(int index) {
    // `selectedIndex` goes in by reference and changes only when the position is accepted: with 3
    // spoilers, -1 to 2 are taken, while 3 leaves the fitted one alone.
    XCosmeticStore::StoreChoice(*this, spoiler, VX_PrefKeys::kSelectedSpoiler, index, selectedIndex);
}

void VX_VehicleUpgrade_SpoilerManager::Paint(const pf::Color& color) {
    for (auto& s : spoiler)
        if (VX_VehicleUpgrade_Spoiler* part = s.Get()) part->UpdatePaint(color);
}

void VX_VehicleUpgrade_SpoilerManager::Reflect(pf::Reflector& r) {
    r.Field("spoiler", spoiler);
    r.Field("selectedIndex", selectedIndex);
    r.Field("paintSpoilers", paintSpoilers);
}
