/*
 * Fits one of the car's neon models and remembers it. Awake gathers the parts, and enabling the
 * car restores the stored choice from that list, so the list must be filled first. A new choice is
 * stored per car, along with a separate mark for its colour.
 */
#include "customisation/VX_VehicleUpgrade_NeonManager.h"

#include "customisation/VX_VehicleUpgrade_Neon.h"
#include "customisation/XCosmeticStore.h"
#include "session/VX_PrefKeys.h"

void VX_VehicleUpgrade_NeonManager::Awake() {
    neon = XCosmeticStore::PartsBelow<VX_VehicleUpgrade_Neon>(*this, false);
}

const std::string* VX_VehicleUpgrade_NeonManager::KeyOf(int index) const {
    switch (index) {
    case 0:
        return &red;
    case 1:
        return &green;
    case 2:
        return &blue;
    case 3:
        return &yellow;
    case 4:
        return &orange;
    case 5:
        return &white;
    default:
        return nullptr;
    }
}

void VX_VehicleUpgrade_NeonManager::CheckUpgrades() {
    selectedIndex = XCosmeticStore::RestoreChoice(*this, neon, VX_PrefKeys::kSelectedNeon);
}

void VX_VehicleUpgrade_NeonManager::Upgrade(int index) {
    const std::string car = XCosmeticStore::CarName(*this);
    const bool fitted =
        XCosmeticStore::StoreChoice(*this, neon, VX_PrefKeys::kSelectedNeon, index, selectedIndex);
    // Position 3 with the default keys marks the car name + "Neon_Yellow" with 1. Position -1 has
    // no key, so taking the neon off marks nothing.
    if (fitted)
        if (const std::string* key = KeyOf(index)) XCosmeticStore::StoreInt(car + *key, 1);
}

void VX_VehicleUpgrade_NeonManager::Reflect(pf::Reflector& r) {
    r.Field("neon", neon);
    r.Field("selectedIndex", selectedIndex);
    r.Field("red", red);
    r.Field("green", green);
    r.Field("blue", blue);
    r.Field("white", white);
    r.Field("orange", orange);
    r.Field("yellow", yellow);
}
