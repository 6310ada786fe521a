#pragma once
#include "platform/core/Component.h"

/// The car's decal manager; its decal slots sit below it.
class VX_VehicleUpgrade_DecalManager final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_DecalManager)
public:
    /// The decal slot the garage's decal buttons work on.
    int selectedIndex = 0;

    void Reflect(pf::Reflector& r) override {
        r.Field("selectedIndex", selectedIndex);
    }
};
