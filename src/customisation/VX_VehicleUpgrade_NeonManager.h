#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class VX_VehicleUpgrade_Neon;

/// The car's neon manager; its neon models sit below it, hidden but the fitted one. Neons are
/// owned per car and colour: fitting one marks car name + its colour key.
class VX_VehicleUpgrade_NeonManager final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_NeonManager)
public:
    /// The neon parts below it that were active when it was created.
    std::vector<pf::Ref<VX_VehicleUpgrade_Neon>> neon;
    /// The fitted neon, -1 none.
    int selectedIndex = -1;
    /// The colour keys, by neon position: 0 red, 1 green, 2 blue, 3 yellow, 4 orange, 5 white.
    std::string red = "Neon_Red";
    std::string green = "Neon_Green";
    std::string blue = "Neon_Blue";
    std::string white = "Neon_White";
    std::string orange = "Neon_Orange";
    std::string yellow = "Neon_Yellow";

    /// The colour key of neon position `index`, nullptr for positions without one.
    const std::string* KeyOf(int index) const;
    /// Shows the stored neon (runs whenever the car becomes active).
    void CheckUpgrades();
    /// Fits neon `index` (-1 none), marks its colour as fitted to this car and stores it.
    void Upgrade(int index);

    void Awake() override;
    void OnEnable() override { CheckUpgrades(); }
    void Reflect(pf::Reflector& r) override;
};
