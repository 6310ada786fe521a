#pragma once
#include "customisation/VX_UI_FittedPart.h"
#include "customisation/VX_VehicleUpgrade_SpoilerManager.h"
#include "session/VX_PrefKeys.h"

struct VX_SpoilerPart {
    using Manager = VX_VehicleUpgrade_SpoilerManager;
    static constexpr const char* kMarkPrefix = "Spoiler_";
    static constexpr const char* kSelectedKey = VX_PrefKeys::kSelectedSpoiler;
    static constexpr XGarageMessages::Kind kKind = XGarageMessages::Kind::Spoiler;
};

/// A spoiler of the garage (or "none" at -1), owned per car.
class VX_UI_Spoiler final : public VX_UI_FittedPart<VX_SpoilerPart> {
    PF_COMPONENT(VX_UI_Spoiler)
};
