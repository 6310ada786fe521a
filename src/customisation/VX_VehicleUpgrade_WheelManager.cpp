#include "customisation/VX_VehicleUpgrade_WheelManager.h"

#include <string>
#include <vector>

#include "customisation/VX_Wheels.h"
#include "customisation/XCosmeticStore.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "session/VX_PrefKeys.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_Customization.h"
#include "vehicle/DRV_WheelCollider.h"

namespace {

int WheelCount() {
    const VX_Wheels* w = VX_Wheels::Instance();
    return w ? int(w->wheels.size()) : 0;
}

} // namespace

void VX_VehicleUpgrade_WheelManager::Awake() {
    carController = GetComponentInParent<DRV_CarControllerV3>();
}

void VX_VehicleUpgrade_WheelManager::OnEnable() {
    StartRoutine(CheckWheel());
}

pf::Routine VX_VehicleUpgrade_WheelManager::CheckWheel() {
    co_await pf::NextFixedStep();
    const std::string key = XCosmeticStore::CarName(*this) + VX_PrefKeys::kSelectedWheel;
    const int stored = XCosmeticStore::ReadChoice(key, WheelCount());
    // The garage shows a car again and again: a wheel already on this copy stays as it is.
    if (stored != -1 && stored != _fitted) Fit(stored);
}

void VX_VehicleUpgrade_WheelManager::UpdateWheel(int wheelIndex) {
    if (wheelIndex < 0 || wheelIndex >= WheelCount()) {
        pf::Log::Warn(XCosmeticStore::kTag,
                      "no wheel " + std::to_string(wheelIndex) + " in VX_Wheels; nothing fitted");
        return;
    }
    pf::Prefs::SetInt(XCosmeticStore::CarName(*this) + VX_PrefKeys::kSelectedWheel, wheelIndex);
    if (wheelIndex != _fitted) Fit(wheelIndex);
}

void VX_VehicleUpgrade_WheelManager::Fit(int wheelIndex) {
    DRV_CarControllerV3* car = carController.Get();
    const pf::GameObject* model = VX_Wheels::Instance()->wheels[size_t(wheelIndex)].WheelTemplate();
    if (!car || !model) return; // ChangeWheels would only log the same
    // Each fit copies the model onto every wheel; the copy it replaces goes, or a player trying
    // wheels in the garage would leave a hidden wheel behind per try.
    std::vector<DRV_WheelCollider*> wheels;
    car->GetWheels(wheels);
    for (DRV_WheelCollider* w : wheels)
        if (pf::GameObject* holder = w->wheelModel.Get())
            for (size_t i = 0; i < holder->childCount(); ++i) {
                pf::GameObject* child = holder->GetChild(i);
                if (child->name.ends_with(pf::kCopySuffix)) pf::Destroy(child);
            }
    DRV_Customization::ChangeWheels(car, model, true);
    // The copies come on the wheel model's layer, not the template's: the lights and the camera
    // treat them as part of the car, as they did the stock wheels (the car's fill light lights its
    // own layer only, so a fitted wheel on the default layer turned dark at night).
    for (DRV_WheelCollider* w : wheels)
        if (pf::GameObject* holder = w->wheelModel.Get())
            for (size_t i = 0; i < holder->childCount(); ++i) {
                pf::GameObject* child = holder->GetChild(i);
                if (child->name.ends_with(pf::kCopySuffix)) child->SetLayerRecursively(holder->layer());
            }
    _fitted = wheelIndex;
}

void VX_VehicleUpgrade_WheelManager::Reflect(pf::Reflector& r) {
    r.Field("carController", carController);
    r.Field("_fitted", _fitted);
}
