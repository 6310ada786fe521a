#pragma once
#include "platform/core/Component.h"

/// Marks a siren model of a car; the model is shown while it is the fitted siren, and a shown
/// siren turns the car's horn into a siren (see VX_PlayerHandler).
class VX_VehicleUpgrade_Siren final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_Siren)
};
