#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class VX_VehicleUpgrade_Siren;

/// The car's siren manager; its siren models sit below it, hidden but the fitted one.
class VX_VehicleUpgrade_SirenManager final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_SirenManager)
public:
    /// The siren parts below it that were active when it was created.
    std::vector<pf::Ref<VX_VehicleUpgrade_Siren>> sirens;
    /// The fitted siren, -1 none.
    int selectedIndex = -1;

    /// Shows the stored siren (runs whenever the car becomes active).
    void CheckUpgrades();
    /// Fits siren `index` (-1 none) and stores it.
    void Upgrade(int index);

    void Awake() override;
    void OnEnable() override { CheckUpgrades(); }
    void Reflect(pf::Reflector& r) override;
};
