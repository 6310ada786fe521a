/*
 * Routes the garage's decal choice to the selected slot and supplies the materials slots wear. A
 * choice is range-checked, the slot looked up, and the slot then shows and stores it; textures are
 * made on first use.
 */
#include "customisation/VX_VehicleUpgrade_DecalManager.h"

#include <string>

#include "customisation/VX_VehicleUpgrade_Decal.h"
#include "customisation/XCosmeticStore.h"
#include "platform/core/Log.h"

void VX_VehicleUpgrade_DecalManager::Awake() {
    decal = XCosmeticStore::PartsBelow<VX_VehicleUpgrade_Decal>(*this, false);
}

VX_VehicleUpgrade_Decal* VX_VehicleUpgrade_DecalManager::SelectedSlot() {
    if (selectedIndex >= 0 && size_t(selectedIndex) < decal.size())
        if (VX_VehicleUpgrade_Decal* slot = decal[size_t(selectedIndex)].Get()) return slot;
    pf::Log::Warn(XCosmeticStore::kTag,
                  XCosmeticStore::CarName(*this) + " has no decal slot " + std::to_string(selectedIndex));
    return nullptr;
}

void VX_VehicleUpgrade_DecalManager::SetDecalMaterial(int index) {
    // With three materials, -1 to 2 pass; -1 means no decal.
    if (index < -1 || index >= int(materials.size())) {
        pf::Log::Warn(XCosmeticStore::kTag, "no decal " + std::to_string(index) + " on " +
                                                XCosmeticStore::CarName(*this) +
                                                "; the slot is left as it is");
        return;
    }
    VX_VehicleUpgrade_Decal* slot = SelectedSlot();
    if (!slot) return;
    // Must come before `UpdateDecal`, which stores this field; `ClearDecal` stores -1 but leaves
    // the field to this line.
    slot->lastSelected = index;
    if (index == -1)
        slot->ClearDecal();
    else
        slot->UpdateDecal(Decal(index));
}

const pf::Material& VX_VehicleUpgrade_DecalManager::Decal(int index) {
    pf::Material& m = materials[size_t(index)];
    // The texture stays in the manager's own material, so later requests for the same decal skip
    // the maker.
    if (!m.mainTexture && makeTexture) m.mainTexture = makeTexture(index);
    return m;
}

void VX_VehicleUpgrade_DecalManager::Reflect(pf::Reflector& r) {
    r.Field("decal", decal);
    r.Field("selectedIndex", selectedIndex);
}
