#pragma once
#include "platform/core/Component.h"

/// The car's siren manager; its siren models sit below it, hidden until one is fitted.
class VX_VehicleUpgrade_SirenManager final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_SirenManager)
public:
    /// The fitted siren, -1 none.
    int selectedIndex = -1;

    void Reflect(pf::Reflector& r) override {
        r.Field("selectedIndex", selectedIndex);
    }
};
