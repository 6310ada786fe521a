/*
 * Switches the car's nitrous on from a stored purchase. Awake finds the controller, enabling reads
 * the purchase into `nosState`, and `UpdateStats` pushes that field back out; without a
 * controller, both do nothing.
 */
#include "customisation/VX_VehicleUpgrade_NOS.h"

#include "customisation/VX_VehicleUpgrade_Level.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "session/VX_PrefKeys.h"
#include "vehicle/DRV_CarControllerV3.h"

std::string VX_VehicleUpgrade_NOS::Key() const {
    return VX_VehicleUpgrade_Level::CarKey(*this, carController.Get(), VX_PrefKeys::kNOS);
}

void VX_VehicleUpgrade_NOS::Awake() {
    carController = GetComponentInParent<DRV_CarControllerV3>();
    if (!carController.Get())
        pf::Log::Error("Upgrades",
                       gameObject()->name + " has no car controller above it; nitrous does nothing");
}

void VX_VehicleUpgrade_NOS::OnEnable() {
    DRV_CarControllerV3* car = carController.Get();
    if (!car) return;
    // Only the key's presence counts, so even a stored 0 would read as bought.
    nosState = pf::Prefs::HasKey(Key());
    car->useNOS = nosState;
}

void VX_VehicleUpgrade_NOS::UpdateStats() {
    DRV_CarControllerV3* car = carController.Get();
    if (!car) return;
    car->useNOS = nosState;
    // A false state reaches the controller but is not stored, so an existing key turns nitrous on
    // again at the next enable.
    if (nosState) pf::Prefs::SetInt(Key(), 1);
}

void VX_VehicleUpgrade_NOS::Reflect(pf::Reflector& r) {
    r.Field("carController", carController);
    r.Field("nosState", nosState);
}
