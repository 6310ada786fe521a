/*
 * Spawns cars from a template and offers small static switches for control and the on-screen
 * scheme. It keeps no state: each call writes to the car, the scene manager or the shared
 * settings.
 */
#include "vehicle/DRV.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_SceneManager.h"

DRV_CarControllerV3* DRV::SpawnDRV(const DRV_CarControllerV3* vehiclePrefab, const pf::Vector3& position,
                                   const pf::Quaternion& rotation, bool registerAsPlayerVehicle,
                                   bool isControllable, bool isEngineRunning) {
    if (!vehiclePrefab || !vehiclePrefab->gameObject()) {
        pf::Log::Error("DRV", "Vehicle is missing!");
        return nullptr;
    }
    pf::GameObject* copy = pf::Instantiate(*vehiclePrefab->gameObject(), position, rotation);
    // The copy is activated before its state is set, so the assignments below have the last word.
    copy->SetActive(true);
    auto* car = copy->GetComponent<DRV_CarControllerV3>();
    if (!car) return nullptr;
    car->canControl = isControllable;
    if (registerAsPlayerVehicle) DRV_SceneManager::Instance()->RegisterPlayer(car);
    // The spawn's wish wins over whatever the car's own start-up decided.
    car->fuelInput = isEngineRunning ? 1.0f : 0.0f;
    // Both values are needed: ApplyInputs clears engineRunning whenever fuelInput is zero, so the
    // flag alone would last only until the next frame.
    car->engineRunning = isEngineRunning;
    return car;
}

void DRV::SetControl(DRV_CarControllerV3* vehicle, bool isControllable) {
    if (vehicle) vehicle->canControl = isControllable;
}

void DRV::SetMobileController(DRV_Settings::MobileController mobileController) {
    DRV_Settings::Instance()->mobileController = mobileController;
    pf::Log::Info("DRV", std::string("Mobile Controller has been changed to ") +
                             DRV_Settings::MobileControllerName(mobileController));
}

void DRV::SetMobileController(int mobileController) {
    // The range is checked before the cast so that no value outside the four schemes reaches the
    // settings.
    if (mobileController < 0 || mobileController > 3) {
        pf::Log::Warn("DRV", "no mobile controller " + std::to_string(mobileController) + "; unchanged");
        return;
    }
    // The cast selects the enum overload; passing the int would call this function again without
    // end.
    SetMobileController(static_cast<DRV_Settings::MobileController>(mobileController));
}
