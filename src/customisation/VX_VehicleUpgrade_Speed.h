#pragma once
#include "customisation/VX_VehicleUpgrade_Level.h"

/// The speed upgrade: raises the car's top speed (`maxspeed`, km/h) from its base value to `maxSpeed` over
/// levels 0..5.
class VX_VehicleUpgrade_Speed final : public VX_VehicleUpgrade_Level {
    PF_COMPONENT(VX_VehicleUpgrade_Speed)
public:
    /// Current level, 0..5.
    int _speedLevel = 0;
    /// The setting's value when the component was made: the car's own.
    float defSpeed = 0.0f;
    /// The value at level 5; the car's scoring component writes its own ceiling here.
    float maxSpeed = 280.0f;

    int speedLevel() const { return _speedLevel; }
    /// Values above 5 are ignored.
    void speedLevel(int level) { SetLevel(level); }

    void Reflect(pf::Reflector& r) override;

private:
    Fields Own() override { return {_speedLevel, defSpeed, maxSpeed}; }
    const char* KeySuffix() const override;
    float Setting(const DRV_CarControllerV3& car) const override;
    void SetSetting(DRV_CarControllerV3& car, float value) const override;
};
