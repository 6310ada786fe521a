/*
 * Ties the shared level logic to the car's peak engine torque. The base class takes the value at
 * Awake as the base and interpolates from it: from 500 to 750, level 3 of 5 gives 650.
 */
#include "customisation/VX_VehicleUpgrade_Engine.h"

#include "session/VX_PrefKeys.h"
#include "vehicle/DRV_CarControllerV3.h"

const char* VX_VehicleUpgrade_Engine::KeySuffix() const {
    return VX_PrefKeys::kEngineLevel;
}

float VX_VehicleUpgrade_Engine::Setting(const DRV_CarControllerV3& car) const {
    return car.maxEngineTorque;
}

void VX_VehicleUpgrade_Engine::SetSetting(DRV_CarControllerV3& car, float value) const {
    car.maxEngineTorque = value;
}

void VX_VehicleUpgrade_Engine::Reflect(pf::Reflector& r) {
    r.Field("carController", carController);
    r.Field("_engineLevel", _engineLevel);
    r.Field("defEngine", defEngine);
    r.Field("maxEngine", maxEngine);
}
