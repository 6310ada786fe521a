#pragma once
#include "platform/core/Component.h"

/// Marks a neon model of a car (an under-body glow); shown while it is the fitted neon.
class VX_VehicleUpgrade_Neon final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_Neon)
};
