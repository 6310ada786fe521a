#pragma once
#include "platform/core/Component.h"

/// The car's spoiler manager; its spoiler models sit below it, hidden until one is fitted.
class VX_VehicleUpgrade_SpoilerManager final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_SpoilerManager)
public:
    /// The fitted spoiler, -1 none.
    int selectedIndex = -1;

    void Reflect(pf::Reflector& r) override {
        r.Field("selectedIndex", selectedIndex);
    }
};
