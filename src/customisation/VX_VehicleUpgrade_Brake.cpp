/*
 * Ties the shared level logic to the car's brake torque. The base class reads it at Awake as the
 * base and writes back an interpolated value: from 2000 to 4000, level 2 of 5 gives 2800.
 */
#include "customisation/VX_VehicleUpgrade_Brake.h"

#include "session/VX_PrefKeys.h"
#include "vehicle/DRV_CarControllerV3.h"

const char* VX_VehicleUpgrade_Brake::KeySuffix() const {
    return VX_PrefKeys::kBrakeLevel;
}

float VX_VehicleUpgrade_Brake::Setting(const DRV_CarControllerV3& car) const {
    return car.brakeTorque;
}

void VX_VehicleUpgrade_Brake::SetSetting(DRV_CarControllerV3& car, float value) const {
    car.brakeTorque = value;
}

void VX_VehicleUpgrade_Brake::Reflect(pf::Reflector& r) {
    r.Field("carController", carController);
    r.Field("_brakeLevel", _brakeLevel);
    r.Field("defBrake", defBrake);
    r.Field("maxBrake", maxBrake);
}
