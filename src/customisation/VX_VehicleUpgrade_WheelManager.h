#pragma once
#include "platform/core/Component.h"

/// The car's wheel manager: fits the stored wheel of `VX_Wheels` whenever the car becomes active.
class VX_VehicleUpgrade_WheelManager final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_WheelManager)
};
