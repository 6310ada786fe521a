#pragma once
#include "customisation/VX_VehicleUpgrade_Level.h"

/// The brake upgrade: raises the car's brake torque (`brakeTorque`) from its base value to `maxBrake` over
/// levels 0..5.
class VX_VehicleUpgrade_Brake final : public VX_VehicleUpgrade_Level {
    PF_COMPONENT(VX_VehicleUpgrade_Brake)
public:
    /// Current level, 0..5.
    int _brakeLevel = 0;
    /// The setting's value when the component was made: the car's own.
    float defBrake = 0.0f;
    /// The value at level 5; the car's scoring component writes its own ceiling here.
    float maxBrake = 4000.0f;

    int brakeLevel() const { return _brakeLevel; }
    /// Values above 5 are ignored.
    void brakeLevel(int level) { SetLevel(level); }

    void Reflect(pf::Reflector& r) override;

private:
    Fields Own() override { return {_brakeLevel, defBrake, maxBrake}; }
    const char* KeySuffix() const override;
    float Setting(const DRV_CarControllerV3& car) const override;
    void SetSetting(DRV_CarControllerV3& car, float value) const override;
};
