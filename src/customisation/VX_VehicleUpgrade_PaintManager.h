#pragma once
#include "platform/core/Component.h"

/// The car's body-paint manager; its paint parts sit below it (the object "Paint_1" on every car of the list).
class VX_VehicleUpgrade_PaintManager final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_PaintManager)
};
