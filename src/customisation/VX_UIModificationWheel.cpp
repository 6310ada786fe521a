/*
 * Sells and fits one entry of the wheel list. Ownership is a stored key made from the wheel index
 * alone, with no car name in it. Start builds that key and finds the label and its image; Update
 * reads ownership every frame and rewrites them when the state changes. A press fits an owned
 * wheel through the scene's wheel manager, or else goes to BuyWheel, which stores the key and
 * takes the coins, leaving the new look to the next Update.
 */
#include "customisation/VX_UIModificationWheel.h"

#include "customisation/VX_VehicleUpgrade_WheelManager.h"
#include "customisation/VX_Wheels.h"
#include "customisation/XCosmeticStore.h"
#include "localisation/XGarageMessages.h"
#include "localisation/XLanguage.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/text/XNumberFormat.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race_ui/VX_UIInfoDisplayer.h"
#include "session/VX_API.h"
#include "session/VX_PrefKeys.h"

namespace {

std::string OwnedKey(int index) {
    return VX_PrefKeys::kOwnedWheelPrefix + std::to_string(index);
}

} // namespace

int VX_UIModificationWheel::wheelPrice() const {
    const VX_Wheels* w = VX_Wheels::Instance();
    // The test for a negative index has to come before the cast, since -1 as size_t would become a
    // huge number.
    if (!w || wheelIndex < 0 || size_t(wheelIndex) >= w->wheels.size()) return 0;
    return w->wheels[size_t(wheelIndex)].price;
}

bool VX_UIModificationWheel::Owned() const {
    // Until Start has run the cached key is empty, so the key is built from the index for this
    // call.
    return pf::Prefs::HasKey(_ownedKey.empty() ? OwnedKey(wheelIndex) : _ownedKey);
}

void VX_UIModificationWheel::Start() {
    _ownedKey = OwnedKey(wheelIndex);
    pf::Text* label = GetComponentInChildren<pf::Text>(true);
    priceLabel = label;
    priceImage = label ? label->gameObject()->GetComponentInParent<pf::Image>() : nullptr;
}

void VX_UIModificationWheel::Update() {
    bool owned = Owned();
    if (!owned && wheelPrice() <= 0) {
        pf::Prefs::SetInt(_ownedKey, 1);
        owned = true;
    }
    // The label and coin change only when the state does: a panel of wheels costs no text work a frame.
    const int state = owned ? 2 : 1;
    // `_shownState` begins at 0, which is neither state, so the first Update writes the label and
    // coin. A purchase later moves it from 1 to 2 and writes them once more.
    if (state != _shownState) {
        _shownState = state;
        if (pf::Image* coin = priceImage.Get()) coin->SetEnabled(!owned);
        if (pf::Text* label = priceLabel.Get())
            label->SetText(owned ? std::string(kUnlocked) : XNumberFormat::Integer(wheelPrice()));
    }
    if (pf::GameObject* mark = fittedMark.Get()) {
        const auto* wheels = XCosmeticStore::SceneManager<VX_VehicleUpgrade_WheelManager>();
        // Without a wheel manager in the scene the mark is turned off.
        const bool on = wheels && wheels->fittedWheel() == wheelIndex;
        if (mark->activeSelf() != on) mark->SetActive(on);
    }
}

void VX_UIModificationWheel::OnClick() {
    if (Owned()) {
        if (auto* wheels = XCosmeticStore::SceneManager<VX_VehicleUpgrade_WheelManager>())
            wheels->UpdateWheel(wheelIndex);
        return;
    }
    BuyWheel();
}

void VX_UIModificationWheel::BuyWheel() {
    const int coins = VX_API::GetCurrency();
    const int price = wheelPrice();
    if (coins >= price) {
        // Owned from now on, for every car; fitting it is the next press.
        pf::Prefs::SetInt(OwnedKey(wheelIndex), 1);
        VX_API::ConsumeCurrency(price);
        return;
    }
    // Reached only when the coins fall short, so nothing has been stored or taken. A price of 2000
    // with 1500 coins gives a refusal for 500.
    XOptionsLanguage = XLanguage::Stored();
    if (VX_UIInfoDisplayer* info = VX_UIInfoDisplayer::Instance())
        info->ShowInfo("",
                       XGarageMessages::Refusal(XGarageMessages::Kind::Wheel, (long long)price - coins,
                                                XOptionsLanguage),
                       VX_UIInfoDisplayer::InfoType::NotEnoughMoney);
}

void VX_UIModificationWheel::Reflect(pf::Reflector& r) {
    r.Field("XOptionsLanguage", XOptionsLanguage);
    r.Field("wheelIndex", wheelIndex);
    r.Field("priceLabel", priceLabel);
    r.Field("priceImage", priceImage);
    r.Field("fittedMark", fittedMark);
}
