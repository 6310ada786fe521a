#pragma once
#include "customisation/VX_VehicleUpgrade_Level.h"

/// The handling upgrade: raises the car's steering helper's strength (both `steerHelperAngularVelStrength`
/// and `steerHelperLinearVelStrength`) from its base value to `maxHandling` over levels 0..5.
class VX_VehicleUpgrade_Handling final : public VX_VehicleUpgrade_Level {
    PF_COMPONENT(VX_VehicleUpgrade_Handling)
public:
    /// Current level, 0..5.
    int _handlingLevel = 0;
    /// The setting's value when the component was made: the car's own.
    float defHandling = 0.0f;
    /// The value at level 5; the car's scoring component writes its own ceiling here.
    float maxHandling = 0.4f;

    int handlingLevel() const { return _handlingLevel; }
    /// Values above 5 are ignored.
    void handlingLevel(int level) { SetLevel(level); }

    void Reflect(pf::Reflector& r) override;

private:
    Fields Own() override { return {_handlingLevel, defHandling, maxHandling}; }
    const char* KeySuffix() const override;
    float Setting(const DRV_CarControllerV3& car) const override;
    void SetSetting(DRV_CarControllerV3& car, float value) const override;
};
