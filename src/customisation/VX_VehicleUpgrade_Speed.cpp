/*
 * Ties the shared level logic to the car's top speed. The base class takes the value at Awake as
 * the base and interpolates from it: from 200 to 280, level 4 of 5 gives 264.
 */
#include "customisation/VX_VehicleUpgrade_Speed.h"

#include "session/VX_PrefKeys.h"
#include "vehicle/DRV_CarControllerV3.h"

const char* VX_VehicleUpgrade_Speed::KeySuffix() const {
    return VX_PrefKeys::kSpeedLevel;
}

float VX_VehicleUpgrade_Speed::Setting(const DRV_CarControllerV3& car) const {
    return car.maxspeed;
}

void VX_VehicleUpgrade_Speed::SetSetting(DRV_CarControllerV3& car, float value) const {
    car.maxspeed = value;
}

void VX_VehicleUpgrade_Speed::Reflect(pf::Reflector& r) {
    r.Field("carController", carController);
    r.Field("_speedLevel", _speedLevel);
    r.Field("defSpeed", defSpeed);
    r.Field("maxSpeed", maxSpeed);
}
