/*
 * Shows the price of one upgrade category and sells its steps. Update reads the category's level
 * from the applier's upgrade manager every frame into `fullyUpgraded`, and that flag drives the
 * coin image and the label and lets OnClick drop a press at the end level. BuyUpgrade looks the
 * applier up afresh, checks the coins first, then has the manager make the step and takes the
 * coins only when the step reports success. With no applier or manager in the scene, both leave
 * everything as it is.
 */
#include "customisation/VX_UIModificationUpgrade.h"

#include "customisation/VX_ModApplier.h"
#include "customisation/VX_VehicleUpgrade_UpgradeManager.h"
#include "localisation/XGarageMessages.h"
#include "localisation/XLanguage.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race_ui/VX_UIInfoDisplayer.h"
#include "session/VX_API.h"

namespace {

using UpgradeClass = VX_UIModificationUpgrade::UpgradeClass;

// The level at which a category counts as finished. Nitrous has no levels of its own and is mapped
// onto this value, so one comparison serves every category.
constexpr int kEndLevel = 5;

VX_ModApplier* SceneApplier() {
    return pf::ActiveScene().FindObjectOfType<VX_ModApplier>();
}

// Passes on the manager's own answer, which BuyUpgrade charges by: false costs nothing. A value
// outside the enum makes no step and also gives false.
bool Step(VX_VehicleUpgrade_UpgradeManager& m, UpgradeClass c) {
    switch (c) {
    case UpgradeClass::Engine:
        return m.UpgradeEngine();
    case UpgradeClass::Handling:
        return m.UpgradeHandling();
    case UpgradeClass::Brake:
        return m.UpgradeBrake();
    case UpgradeClass::NOS:
        return m.UpgradeNOS();
    case UpgradeClass::Speed:
        return m.UpgradeSpeed();
    }
    return false;
}

} // namespace

int VX_UIModificationUpgrade::MirroredLevel(const VX_VehicleUpgrade_UpgradeManager& m, UpgradeClass c) {
    switch (c) {
    case UpgradeClass::Engine:
        return m.engineLevel;
    case UpgradeClass::Handling:
        return m.handlingLevel;
    case UpgradeClass::Brake:
        return m.brakeLevel;
    case UpgradeClass::NOS:
        return m.nosState ? kEndLevel : 0;
    case UpgradeClass::Speed:
        return m.speedLevel;
    }
    return 0;
}

// An image that is already assigned is kept. Otherwise the search climbs from the label's own
// object through its parents and stops at the first image. With no label, or no image on the way
// up, `priceImage` stays empty and Update skips it.
void VX_UIModificationUpgrade::Awake() {
    if (priceImage.Get()) return;
    pf::Text* label = priceLabel.Get();
    for (pf::GameObject* go = label ? label->gameObject() : nullptr; go; go = go->parent())
        if (auto* image = go->GetComponent<pf::Image>()) {
            priceImage = image;
            break;
        }
}

void VX_UIModificationUpgrade::OnEnable() {
    applier = SceneApplier();
}

void VX_UIModificationUpgrade::Update() {
    VX_ModApplier* a = applier.Get();
    VX_VehicleUpgrade_UpgradeManager* manager = a ? a->upgradeManager() : nullptr;
    if (!manager) return;
    fullyUpgraded = MirroredLevel(*manager, upgradeClass) >= kEndLevel;
    // The two flags are equal just when the image is in the wrong state, shown at the end level or
    // hidden before it, so it is switched only then.
    if (pf::Image* image = priceImage.Get())
        if (image->enabled() == fullyUpgraded) image->SetEnabled(!fullyUpgraded);
    if (pf::Text* label = priceLabel.Get()) {
        // Compared before it is set: an unchanged label is not laid out again.
        if (fullyUpgraded) {
            if (label->text != kUpgradedText) label->SetText(kUpgradedText);
        } else {
            std::string price = std::to_string(upgradePrice);
            if (label->text != price) label->SetText(std::move(price));
        }
    }
}

void VX_UIModificationUpgrade::OnClick() {
    if (!fullyUpgraded) BuyUpgrade();
}

void VX_UIModificationUpgrade::BuyUpgrade() {
    const int coins = VX_API::GetCurrency();
    VX_ModApplier* a = SceneApplier();
    VX_VehicleUpgrade_UpgradeManager* manager = a ? a->upgradeManager() : nullptr;
    if (!manager) return;
    if (coins < upgradePrice) {
        XOptionsLanguage = XLanguage::Stored();
        // The shortfall is worked out in long long: a price of 500 with 320 coins gives a refusal
        // for 180.
        const std::string refusal = XGarageMessages::Refusal(
            XGarageMessages::Kind::Upgrade, (long long)upgradePrice - coins, XOptionsLanguage);
        if (VX_UIInfoDisplayer* info = VX_UIInfoDisplayer::Instance())
            info->ShowInfo(kRefusalTitle, refusal, VX_UIInfoDisplayer::InfoType::NotEnoughMoney);
        return;
    }
    // The step itself says whether it was made: two presses in one frame must not pay twice
    // for one level, whatever the mirrors showed.
    if (MirroredLevel(*manager, upgradeClass) < kEndLevel && Step(*manager, upgradeClass))
        VX_API::ConsumeCurrency(upgradePrice);
}

// Runs a method by its name; false tells the caller that the name matched nothing here.
bool VX_UIModificationUpgrade::Call(std::string_view operation) {
    if (operation == "OnClick")
        OnClick();
    else if (operation == "BuyUpgrade")
        BuyUpgrade();
    else
        return false;
    return true;
}

void VX_UIModificationUpgrade::Reflect(pf::Reflector& r) {
    r.Field("upgradeClass", upgradeClass);
    r.Field("XOptionsLanguage", XOptionsLanguage);
    r.Field("applier", applier);
    r.Field("upgradePrice", upgradePrice);
    r.Field("fullyUpgraded", fullyUpgraded);
    r.Field("priceLabel", priceLabel);
    r.Field("priceImage", priceImage);
}
