#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class DRV_CarControllerV3;
class VX_VehicleUpgrade_UpgradeManager;
class VX_VehicleUpgrade_PaintManager;
class VX_VehicleUpgrade_WheelManager;
class VX_VehicleUpgrade_DecalManager;
class VX_VehicleUpgrade_SpoilerManager;
class VX_VehicleUpgrade_NeonManager;
class VX_VehicleUpgrade_SirenManager;

/// The access point on a car's top object through which the garage reaches the car's
/// modification managers. Each accessor looks its manager up (first one on the car or below it,
/// inactive ones included) when it has none yet, and keeps what it finds; a lookup that finds
/// nothing is repeated on the next call.
class VX_ModApplier final : public pf::Component {
    PF_COMPONENT(VX_ModApplier)
public:
    VX_VehicleUpgrade_UpgradeManager* upgradeManager();
    VX_VehicleUpgrade_PaintManager* paintManager();
    VX_VehicleUpgrade_WheelManager* wheelManager();
    VX_VehicleUpgrade_DecalManager* decalManager();
    VX_VehicleUpgrade_SpoilerManager* spoilerManager();
    VX_VehicleUpgrade_NeonManager* neonManager();
    VX_VehicleUpgrade_SirenManager* sirenManager();
    /// The controller on the car's top object.
    DRV_CarControllerV3* carController();

    void Reflect(pf::Reflector& r) override;

private:
    // Weak, so a copied car's applier points at the copy's own managers (copies remap references
    // into the copied tree).
    pf::Ref<VX_VehicleUpgrade_UpgradeManager> _upgradeManager;
    pf::Ref<VX_VehicleUpgrade_PaintManager> _paintManager;
    pf::Ref<VX_VehicleUpgrade_WheelManager> _wheelManager;
    pf::Ref<VX_VehicleUpgrade_DecalManager> _decalManager;
    pf::Ref<VX_VehicleUpgrade_SpoilerManager> _spoilerManager;
    pf::Ref<VX_VehicleUpgrade_NeonManager> _neonManager;
    pf::Ref<VX_VehicleUpgrade_SirenManager> _sirenManager;
    pf::Ref<DRV_CarControllerV3> _carController;
};
