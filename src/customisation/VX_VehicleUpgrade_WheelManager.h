#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class DRV_CarControllerV3;

/// The car's wheel manager: fits the stored wheel of `VX_Wheels` whenever the car becomes active,
/// and fits and stores the wheel the garage picks.
class VX_VehicleUpgrade_WheelManager final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_WheelManager)
public:
    /// The car's controller, nearest above, taken when created.
    pf::Ref<DRV_CarControllerV3> carController;

    /// Stores `wheelIndex` (a position in `VX_Wheels`) as the car's wheel and fits it.
    void UpdateWheel(int wheelIndex);
    /// The restore routine: after the next physics step (the car's own wheel set-up has run by
    /// then) fits the stored wheel, if any.
    pf::Routine CheckWheel();

    /// The wheel list position fitted on this copy of the car now, -1 its own wheels.
    int fittedWheel() const { return _fitted; }

    void Awake() override;
    void OnEnable() override;
    void Reflect(pf::Reflector& r) override;

private:
    void Fit(int wheelIndex);
    int _fitted = -1;
};
