#pragma once
#include "customisation/VX_VehicleUpgrade_Level.h"

/// The engine upgrade: raises the car's engine torque peak (`maxEngineTorque`) from its base value to
/// `maxEngine` over levels 0..5.
class VX_VehicleUpgrade_Engine final : public VX_VehicleUpgrade_Level {
    PF_COMPONENT(VX_VehicleUpgrade_Engine)
public:
    /// Current level, 0..5.
    int _engineLevel = 0;
    /// The setting's value when the component was made: the car's own.
    float defEngine = 0.0f;
    /// The value at level 5; the car's scoring component writes its own ceiling here.
    float maxEngine = 750.0f;

    int engineLevel() const { return _engineLevel; }
    /// Values above 5 are ignored.
    void engineLevel(int level) { SetLevel(level); }

    void Reflect(pf::Reflector& r) override;

private:
    Fields Own() override { return {_engineLevel, defEngine, maxEngine}; }
    const char* KeySuffix() const override;
    float Setting(const DRV_CarControllerV3& car) const override;
    void SetSetting(DRV_CarControllerV3& car, float value) const override;
};
