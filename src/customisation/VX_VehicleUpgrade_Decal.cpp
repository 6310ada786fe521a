/*
 * Restores, shows and stores the decal of one slot. At Awake the slot finds its renderer and
 * manager, reads its stored position and asks the manager for the matching material; later changes
 * come from the manager, which sets `lastSelected` before calling in here.
 */
#include "customisation/VX_VehicleUpgrade_Decal.h"

#include "customisation/VX_VehicleUpgrade_DecalManager.h"
#include "customisation/XCosmeticStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/MeshRenderer.h"

namespace {

// A slot without a decal is see-through: it is not drawn at all, which spares every car two
// blended draws in the race.
void Wear(pf::MeshRenderer& r, const pf::Material& material, bool drawn) {
    r.material = material;
    // The material is set in either case, but the enabled state is touched only when it changes.
    if (r.enabled() != drawn) r.SetEnabled(drawn);
}

} // namespace

std::string VX_VehicleUpgrade_Decal::Key() const {
    return XCosmeticStore::CarName(*this) + gameObject()->name;
}

void VX_VehicleUpgrade_Decal::Awake() {
    decal = GetComponentInChildren<pf::MeshRenderer>(true);
    decalManager = GetComponentInParent<VX_VehicleUpgrade_DecalManager>();
    VX_VehicleUpgrade_DecalManager* manager = decalManager.Get();
    lastSelected = XCosmeticStore::ReadChoice(Key(), manager ? int(manager->materials.size()) : 0);
    if (lastSelected == -1) {
        if (pf::MeshRenderer* r = decal.Get())
            if (manager) Wear(*r, manager->nullMaterial, false);
    } else {
        // Goes through the same path as a fresh choice, so the position just read is also written
        // back to the prefs.
        UpdateDecal(manager->Decal(lastSelected));
    }
}

void VX_VehicleUpgrade_Decal::UpdateDecal(const pf::Material& material) {
    if (pf::MeshRenderer* r = decal.Get()) Wear(*r, material, true);
    // Stores the field, not anything taken from `material`, so the caller must set `lastSelected`
    // first.
    pf::Prefs::SetInt(Key(), lastSelected);
}

void VX_VehicleUpgrade_Decal::ClearDecal() {
    pf::Prefs::SetInt(Key(), -1);
    if (pf::MeshRenderer* r = decal.Get())
        if (VX_VehicleUpgrade_DecalManager* manager = decalManager.Get())
            Wear(*r, manager->nullMaterial, false);
}

void VX_VehicleUpgrade_Decal::Reflect(pf::Reflector& r) {
    r.Field("decalManager", decalManager);
    r.Field("decal", decal);
    r.Field("lastSelected", lastSelected);
}
