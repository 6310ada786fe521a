#include "vehicle/DRV_SceneManager.h"

#include "platform/app/Automation.h"
#include "platform/core/GameObject.h"

#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_Customization.h"
#include "vehicle/DRV_InputManager.h"

pf::Event<DRV_CarControllerV3*> DRV_SceneManager::OnVehicleChanged;

namespace {
// "@player" in automation paths names the active player car's top object.
const bool kPlayerAliasRegistered = [] {
    pf::Automation::RegisterAlias("@player", []() -> pf::GameObject* {
        DRV_CarControllerV3* car = DRV_SceneManager::ActivePlayer();
        return car ? car->gameObject() : nullptr;
    });
    return true;
}();
} // namespace

void DRV_SceneManager::RegisterPlayer(DRV_CarControllerV3* playerVehicle) {
    activePlayerVehicle = playerVehicle;
    // The vehicle code base's own player camera is not used by this game; the race camera follows
    // the player through the session's spawn event.
    if (loadCustomizationAtFirst) DRV_Customization::LoadStats(playerVehicle);
    OnVehicleChanged.Raise(playerVehicle);
}

DRV_CarControllerV3* DRV_SceneManager::ActivePlayer() {
    DRV_SceneManager* m = InstanceIfExists();
    return m ? m->activePlayerVehicle.Get() : nullptr;
}

void DRV_SceneManager::Update() {
    // The actions (camera, lights, horn) work even while the car ignores its inputs.
    DRV_InputManager::PollActions();
}

void DRV_SceneManager::Reflect(pf::Reflector& r) {
    r.Field("activePlayerVehicle", activePlayerVehicle);
    r.Field("loadCustomizationAtFirst", loadCustomizationAtFirst);
}
