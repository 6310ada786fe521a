#pragma once
#include "customisation/VX_UI_PurchaseButton.h"

/// A spoiler of the garage (or "none" at -1). Owned per car: bought once, it stays the player's
/// (a purchase mark per car and spoiler), and a store written before the marks existed keeps its
/// fitted spoiler as owned.
class VX_UI_Spoiler final : public VX_UI_PurchaseButton {
    PF_COMPONENT(VX_UI_Spoiler)
public:
    /// Spoiler position, -1 none.
    int index = -1;

    /// The purchase mark of spoiler `index` on car `car`: car + "Spoiler_" + index.
    static std::string MarkKey(const std::string& car, int index);

    /// Fits the spoiler to the car on show (no coins).
    void Upgrade() { Apply(); }
    void Reflect(pf::Reflector& r) override;

protected:
    bool HasManager() const override;
    bool Owned() override;
    void FitItem() override;
    bool Fitted() const override;
    void MarkBought() override;
    std::string Refusal(long long shortfall) override;
};
