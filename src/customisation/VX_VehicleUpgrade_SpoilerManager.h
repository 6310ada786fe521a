#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

class VX_VehicleUpgrade_Spoiler;

/// The car's spoiler manager; its spoiler models sit below it, hidden but the fitted one.
class VX_VehicleUpgrade_SpoilerManager final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_SpoilerManager)
public:
    /// Every spoiler part below it, shown or not, collected when created.
    std::vector<pf::Ref<VX_VehicleUpgrade_Spoiler>> spoiler;
    /// The fitted spoiler, -1 none.
    int selectedIndex = -1;
    /// Not read.
    bool paintSpoilers = true;

    /// Shows the stored spoiler (runs whenever the car becomes active).
    void CheckUpgrades();
    /// Fits spoiler `index` (-1 none) and stores it.
    void Upgrade(int index);
    /// Paints every spoiler part with `color`.
    void Paint(const pf::Color& color);

    void Awake() override;
    void OnEnable() override { CheckUpgrades(); }
    void Reflect(pf::Reflector& r) override;
};
