#pragma once
#include "customisation/VX_UI_PurchaseButton.h"
#include "platform/math/Color.h"

/// A paint swatch of the garage: owned per car once that colour has been painted on it.
class VX_UI_Color final : public VX_UI_PurchaseButton {
    PF_COMPONENT(VX_UI_Color)
public:
    pf::Color color = pf::Color::White();
    /// The language read for the last refusal.
    std::string XOptionsLanguage;

    /// Paints the car on show (no coins).
    void Upgrade() { Apply(); }
    void Reflect(pf::Reflector& r) override;

protected:
    bool HasManager() const override;
    bool Owned() override;
    void FitItem() override;
    bool Fitted() const override;
    std::string Refusal(long long shortfall) override;
};
