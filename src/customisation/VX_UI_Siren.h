#pragma once
#include "customisation/VX_UI_FittedPart.h"
#include "customisation/VX_VehicleUpgrade_SirenManager.h"
#include "session/VX_PrefKeys.h"

struct VX_SirenPart {
    using Manager = VX_VehicleUpgrade_SirenManager;
    static constexpr const char* kMarkPrefix = "Siren_";
    static constexpr const char* kSelectedKey = VX_PrefKeys::kSelectedSiren;
    static constexpr XGarageMessages::Kind kKind = XGarageMessages::Kind::Siren;
};

/// A siren of the garage (or "none" at -1), owned per car.
class VX_UI_Siren final : public VX_UI_FittedPart<VX_SirenPart> {
    PF_COMPONENT(VX_UI_Siren)
};
