#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class DRV_CarControllerV3;

/// The nitrous purchase: a car has nitrous (the controller's `useNOS`) only once it is bought.
/// Stored as the presence of the car's name followed by "NOS"; the key is never removed.
class VX_VehicleUpgrade_NOS final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_NOS)
public:
    /// The car's controller, nearest above the component.
    pf::Ref<DRV_CarControllerV3> carController;
    /// Nitrous bought.
    bool nosState = false;

    /// Hands `nosState` to the controller and, when bought, stores it.
    void UpdateStats();
    std::string Key() const;

    void Awake() override;
    void OnEnable() override;
    void Reflect(pf::Reflector& r) override;
};
