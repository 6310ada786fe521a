#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Image;
class Text;
} // namespace pf
class VX_ModApplier;
class VX_VehicleUpgrade_UpgradeManager;

/// One upgrade button of the garage: shows the price of the next step of its category with the
/// coin image, or "UPGRADED" without it once the category is at its end, and buys one step per
/// press. Coins are taken only when a step was made; too few coins show the localised refusal in
/// the scene's info box.
class VX_UIModificationUpgrade final : public pf::Component {
    PF_COMPONENT(VX_UIModificationUpgrade)
public:
    enum class UpgradeClass { Engine = 0, Handling = 1, Brake = 2, NOS = 3, Speed = 4 };
    static constexpr const char* kUpgradedText = "UPGRADED";
    /// The text the refused purchase gives the info box as its title (not shown).
    static constexpr const char* kRefusalTitle = "Not Enough Coins";

    UpgradeClass upgradeClass = UpgradeClass::Engine;
    /// The language read for the last refusal.
    std::string XOptionsLanguage;
    /// The scene's applier (in the garage, the car on show), taken when the button is enabled.
    pf::Ref<VX_ModApplier> applier;
    /// Coins for one step, set per button.
    int upgradePrice = 0;
    /// The category is at its end: level 5, or nitrous bought.
    bool fullyUpgraded = false;
    /// Shows the price or "UPGRADED".
    pf::Ref<pf::Text> priceLabel;
    /// The coin image on the price label's object or its nearest parent with one; taken when the
    /// button is made.
    pf::Ref<pf::Image> priceImage;

    /// The button's press: buys a step unless the category is at its end.
    void OnClick();
    void BuyUpgrade();

    /// The level `manager` mirrors for `category` (nitrous: 5 when bought, else 0).
    static int MirroredLevel(const VX_VehicleUpgrade_UpgradeManager& manager, UpgradeClass category);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;
};
