#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class DRV_CarControllerV3;

/// What the engine, handling, brake and top-speed upgrades share: a level of 0..5 stored per car,
/// and one controller setting raised linearly from the car's base value (taken when the
/// component is made) to a cap as the level rises. The cap follows the setting up when the car
/// itself is already above it, so an upgrade never makes a car slower. Each category names its
/// own fields; the logic lives here once.
class VX_VehicleUpgrade_Level : public pf::Component {
public:
    static constexpr int kMaxLevel = 5;

    /// The car's controller, nearest above the component; taken when the component is made.
    pf::Ref<DRV_CarControllerV3> carController;

    /// Applies the current level to the controller and stores the level under the car's key.
    void UpdateStats();
    /// The current level, 0..5.
    int Level() const;
    /// Takes `level` unless it is above 5 (then the level stays); returns whether it was taken.
    bool SetLevel(int level);
    /// The stored level's key: the car's name followed by the category's suffix.
    std::string Key() const;
    /// A per-car key of a part of the car: the name of the car's top object as spawned (the
    /// controller's object; the top of the tree without one) followed by `suffix`.
    static std::string CarKey(const pf::Component& part, const DRV_CarControllerV3* car, const char* suffix);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

protected:
    VX_VehicleUpgrade_Level() = default;
    VX_VehicleUpgrade_Level(const VX_VehicleUpgrade_Level&) = default;

    /// The category's own fields.
    struct Fields {
        int& level;
        float& base;
        float& cap;
    };
    virtual Fields Own() = 0;
    virtual const char* KeySuffix() const = 0;
    /// The controller setting the category drives.
    virtual float Setting(const DRV_CarControllerV3& car) const = 0;
    virtual void SetSetting(DRV_CarControllerV3& car, float value) const = 0;

private:
    void Apply();
};
