/*
 * Gives the garage one object per car to ask for its parts. Each manager accessor passes its own
 * cached reference to FindBelow, which searches the car's object tree only when that reference is
 * empty. The controller is cached the same way but is looked up on this object alone. The header
 * only forward-declares these classes, so their full definitions are included here, where the
 * lookups are instantiated.
 */
#include "customisation/VX_ModApplier.h"

#include "customisation/VX_VehicleUpgrade_DecalManager.h"
#include "customisation/VX_VehicleUpgrade_NeonManager.h"
#include "customisation/VX_VehicleUpgrade_PaintManager.h"
#include "customisation/VX_VehicleUpgrade_SirenManager.h"
#include "customisation/VX_VehicleUpgrade_SpoilerManager.h"
#include "customisation/VX_VehicleUpgrade_UpgradeManager.h"
#include "customisation/VX_VehicleUpgrade_WheelManager.h"
#include "platform/core/GameObject.h"
#include "vehicle/DRV_CarControllerV3.h"

namespace {

// The garage hides every display car but the one on show, so inactive parts count too.
template <class T> T* FindBelow(pf::Ref<T>& cache, const pf::Component& self) {
    // A null result is stored too, but it reads as empty next time, so a manager added later is
    // still found. The price is a full search on each call for a part the car lacks.
    if (T* t = cache.Get()) return t;
    T* found = self.gameObject() ? self.gameObject()->GetComponentInChildren<T>(true) : nullptr;
    cache = found;
    return found;
}

} // namespace

VX_VehicleUpgrade_UpgradeManager* VX_ModApplier::upgradeManager() {
    return FindBelow(_upgradeManager, *this);
}
VX_VehicleUpgrade_PaintManager* VX_ModApplier::paintManager() {
    return FindBelow(_paintManager, *this);
}
VX_VehicleUpgrade_WheelManager* VX_ModApplier::wheelManager() {
    return FindBelow(_wheelManager, *this);
}
VX_VehicleUpgrade_DecalManager* VX_ModApplier::decalManager() {
    return FindBelow(_decalManager, *this);
}
VX_VehicleUpgrade_SpoilerManager* VX_ModApplier::spoilerManager() {
    return FindBelow(_spoilerManager, *this);
}
VX_VehicleUpgrade_NeonManager* VX_ModApplier::neonManager() {
    return FindBelow(_neonManager, *this);
}
VX_VehicleUpgrade_SirenManager* VX_ModApplier::sirenManager() {
    return FindBelow(_sirenManager, *this);
}

DRV_CarControllerV3* VX_ModApplier::carController() {
    // GetComponent does not look below this object, so a controller on a child is not found.
    if (DRV_CarControllerV3* c = _carController.Get()) return c;
    DRV_CarControllerV3* found = GetComponent<DRV_CarControllerV3>();
    _carController = found;
    return found;
}

void VX_ModApplier::Reflect(pf::Reflector& r) {
    r.Field("_upgradeManager", _upgradeManager);
    r.Field("_paintManager", _paintManager);
    r.Field("_wheelManager", _wheelManager);
    r.Field("_decalManager", _decalManager);
    r.Field("_spoilerManager", _spoilerManager);
    r.Field("_neonManager", _neonManager);
    r.Field("_sirenManager", _sirenManager);
    r.Field("_carController", _carController);
}
