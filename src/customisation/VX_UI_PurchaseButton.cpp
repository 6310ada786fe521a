/*
 * Runs the purchase flow of a garage item and leaves ownership, fitting and refusal to the virtual
 * methods. Press checks ownership again, then calls Apply for an owned item or Buy for one that is
 * not. Buy ends in Apply as well, whose closing CheckPurchase updates the price row within the
 * same press.
 */
#include "customisation/VX_UI_PurchaseButton.h"

#include "platform/core/GameObject.h"
#include "platform/text/XNumberFormat.h"
#include "platform/ui/Text.h"
#include "race_ui/VX_UIInfoDisplayer.h"
#include "session/VX_API.h"
#include "vehicle/DRV_Core.h"

void VX_UI_PurchaseButton::OnEnable() {
    CheckPurchase();
}

void VX_UI_PurchaseButton::CheckPurchase() {
    // Owned may use the manager without testing it, so kinds that need one stop here and
    // `purchased` keeps its last value.
    if (!OwnedWithoutManager() && !HasManager()) return;
    purchased = Owned();
    if (pf::GameObject* row = buyButton.Get()) row->SetActive(!purchased);
    if (pf::Text* t = priceText.Get()) {
        std::string shown = purchased ? std::string() : XNumberFormat::Integer(price);
        if (t->text != shown) t->SetText(std::move(shown));
    }
}

void VX_UI_PurchaseButton::Update() {
    pf::GameObject* mark = fittedMark.Get();
    if (!mark) return;
    // HasManager must come first: the Fitted methods use the manager without a null test.
    const bool on = HasManager() && Fitted();
    if (mark->activeSelf() != on) mark->SetActive(on);
}

void VX_UI_PurchaseButton::Apply() {
    if (!HasManager()) return;
    FitItem();
    CheckPurchase();
}

void VX_UI_PurchaseButton::Buy() {
    // Coins taken for a part that nothing could fit would be coins lost.
    if (!HasManager()) return;
    const int coins = VX_API::GetCurrency();
    if (coins >= price) {
        VX_API::ConsumeCurrency(price);
        // The mark goes in before Apply, whose ownership check reads it; the other way round, a
        // decal just bought would still show its price.
        MarkBought();
        Apply();
        if (purchaseSound)
            DRV_Core::NewAudioSource(gameObject(), purchaseSound->name, 0.0f, 0.0f, 1.0f, purchaseSound,
                                     false, true, true);
        return;
    }
    if (VX_UIInfoDisplayer* info = VX_UIInfoDisplayer::Instance())
        info->ShowInfo("", Refusal((long long)price - coins), VX_UIInfoDisplayer::InfoType::NotEnoughMoney);
}

void VX_UI_PurchaseButton::Press() {
    CheckPurchase();
    if (purchased)
        Apply();
    else
        Buy();
}

void VX_UI_PurchaseButton::ReflectPurchase(pf::Reflector& r) {
    r.Field("price", price);
    r.Field("purchased", purchased);
    r.Field("buyButton", buyButton);
    r.Field("priceText", priceText);
    r.Field("fittedMark", fittedMark);
}
