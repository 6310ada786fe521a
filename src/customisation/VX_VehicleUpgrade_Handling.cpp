/*
 * Ties the shared level logic to the two steering helper strengths, which are written together as
 * one setting.
 */
#include "customisation/VX_VehicleUpgrade_Handling.h"

#include "session/VX_PrefKeys.h"
#include "vehicle/DRV_CarControllerV3.h"

const char* VX_VehicleUpgrade_Handling::KeySuffix() const {
    return VX_PrefKeys::kHandlingLevel;
}

// Only the angular strength is read, so base and cap come from it; the linear one takes the same
// value even at level 0.
float VX_VehicleUpgrade_Handling::Setting(const DRV_CarControllerV3& car) const {
    return car.steerHelperAngularVelStrength;
}

void VX_VehicleUpgrade_Handling::SetSetting(DRV_CarControllerV3& car, float value) const {
    car.steerHelperAngularVelStrength = value;
    car.steerHelperLinearVelStrength = value; // the heading follow-through moves with the grip
}

void VX_VehicleUpgrade_Handling::Reflect(pf::Reflector& r) {
    r.Field("carController", carController);
    r.Field("_handlingLevel", _handlingLevel);
    r.Field("defHandling", defHandling);
    r.Field("maxHandling", maxHandling);
}
