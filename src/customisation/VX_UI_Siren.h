#pragma once
#include "customisation/VX_UI_PurchaseButton.h"

/// A siren of the garage (or "none" at -1). Owned per car: bought once, it stays the player's
/// (a purchase mark per car and siren), and a store written before the marks existed keeps its
/// fitted siren as owned.
class VX_UI_Siren final : public VX_UI_PurchaseButton {
    PF_COMPONENT(VX_UI_Siren)
public:
    /// Siren position, -1 none.
    int index = -1;

    /// The purchase mark of siren `index` on car `car`: car + "Siren_" + index.
    static std::string MarkKey(const std::string& car, int index);

    /// Fits the siren to the car on show (no coins).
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
