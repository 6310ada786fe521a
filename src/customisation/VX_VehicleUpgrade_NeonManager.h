#pragma once
#include "platform/core/Component.h"

/// The car's neon manager; its neon models sit below it, hidden until one is fitted.
class VX_VehicleUpgrade_NeonManager final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_NeonManager)
public:
    /// The fitted neon, -1 none.
    int selectedIndex = -1;

    void Reflect(pf::Reflector& r) override {
        r.Field("selectedIndex", selectedIndex);
    }
};
