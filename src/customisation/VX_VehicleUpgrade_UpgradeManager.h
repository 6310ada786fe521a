#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class VX_VehicleUpgrade_Engine;
class VX_VehicleUpgrade_Brake;
class VX_VehicleUpgrade_Handling;
class VX_VehicleUpgrade_NOS;
class VX_VehicleUpgrade_Speed;

/// The car's performance upgrade manager: groups the engine, brake, handling, nitrous and
/// top-speed upgrades on its five children, mirrors their state for the garage every frame, and
/// buys single steps. The tutorial car gets two levels in each category and nitrous each time its
/// manager starts, until every category is at its end.
class VX_VehicleUpgrade_UpgradeManager final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_UpgradeManager)
public:
    /// The children the authoring set-up gives the manager, in this order.
    static constexpr const char* kPartNames[5] = {"Engine", "Brake", "Handling", "NOS", "Speed"};

    /// Set on the tutorial car's template only.
    bool XIsTutorialCar = false;
    /// The upgrades below the manager, found at start (or at the first step bought before it).
    pf::Ref<VX_VehicleUpgrade_Engine> engine;
    pf::Ref<VX_VehicleUpgrade_Brake> brake;
    pf::Ref<VX_VehicleUpgrade_Handling> handling;
    pf::Ref<VX_VehicleUpgrade_NOS> nos;
    pf::Ref<VX_VehicleUpgrade_Speed> speed;
    /// Mirrors of the upgrade levels (0..5) and the nitrous purchase, read by the garage.
    int engineLevel = 0;
    int brakeLevel = 0;
    int handlingLevel = 0;
    bool nosState = false;
    int speedLevel = 0;

    /// Authoring set-up: gives the manager's object any of the five children (each with its
    /// upgrade, at the manager's origin, unrotated) that it lacks.
    void CreateParts();

    /// One step up in a category, applied to the car and stored at once. Each returns whether a
    /// step was made: false at the category's end or without the category's upgrade.
    bool UpgradeEngine();
    bool UpgradeBrake();
    bool UpgradeHandling();
    bool UpgradeSpeed();
    bool UpgradeNOS();

    void Start() override;
    void Update() override;
    void Reflect(pf::Reflector& r) override;

private:
    void FindParts();
    void Mirror();
    /// One level step of a category's part, mirrored at once.
    template <class Part> bool StepLevel(const pf::Ref<Part>& part);
};
