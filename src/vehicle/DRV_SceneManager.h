#pragma once
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "vehicle/DRV_Singleton.h"

class DRV_CarControllerV3;

/// The vehicle code base's scene manager: knows the player's car.
class DRV_SceneManager final : public DRV_Singleton<DRV_SceneManager> {
    PF_COMPONENT(DRV_SceneManager)
public:
    /// The registered player car, or none.
    pf::Ref<DRV_CarControllerV3> activePlayerVehicle;
    /// Registering a player car also loads its stored chassis setup.
    bool loadCustomizationAtFirst = false;

    /// Raised after a new player car has been registered (the on-screen controls re-check their layout).
    static pf::Event<DRV_CarControllerV3*> OnVehicleChanged;

    /// Makes `playerVehicle` the active player car; with `loadCustomizationAtFirst` its stored
    /// setup is loaded.
    void RegisterPlayer(DRV_CarControllerV3* playerVehicle);

    /// The active player car of the loaded scene, or nullptr (never creates a scene manager).
    static DRV_CarControllerV3* ActivePlayer();

    void Update() override;
    void Reflect(pf::Reflector& r) override;
};
