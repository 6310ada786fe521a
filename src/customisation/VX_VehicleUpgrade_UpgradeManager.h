#pragma once
#include "platform/core/Component.h"

/// The car's performance upgrade manager: groups the engine, handling, brake, top-speed and
/// nitrous upgrades below it and mirrors their state for the garage.
class VX_VehicleUpgrade_UpgradeManager final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_UpgradeManager)
public:
    /// Set on the tutorial car's template only.
    bool XIsTutorialCar = false;
    /// Mirrors of the upgrade levels (0..5) and the nitrous purchase, read by the garage.
    int engineLevel = 0;
    int brakeLevel = 0;
    int handlingLevel = 0;
    bool nosState = false;
    int speedLevel = 0;

    void Reflect(pf::Reflector& r) override {
        r.Field("XIsTutorialCar", XIsTutorialCar);
        r.Field("engineLevel", engineLevel);
        r.Field("brakeLevel", brakeLevel);
        r.Field("handlingLevel", handlingLevel);
        r.Field("nosState", nosState);
        r.Field("speedLevel", speedLevel);
    }
};
