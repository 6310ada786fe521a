#pragma once
#include "customisation/VX_UI_PurchaseButton.h"

/// A neon colour of the garage (or "none" at -1): owned per car once fitted to it.
class VX_UI_Neon final : public VX_UI_PurchaseButton {
    PF_COMPONENT(VX_UI_Neon)
public:
    /// Neon position, -1 none.
    int index = -1;
    /// The colour key of `index`, taken from the scene's neon manager when enabled.
    std::string key;
    /// The language read for the last refusal.
    std::string XOptionsLanguage;

    /// Fits the neon to the car on show (no coins).
    void Upgrade() { Apply(); }
    void OnEnable() override;
    void Reflect(pf::Reflector& r) override;

protected:
    bool HasManager() const override;
    bool Owned() override;
    void FitItem() override;
    bool Fitted() const override;
    std::string Refusal(long long shortfall) override;
};
