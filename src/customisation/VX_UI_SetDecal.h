#pragma once
#include "customisation/VX_UI_PurchaseButton.h"

/// A decal of the garage for the decal slot chosen on the car on show (or "none" at -1). A decal
/// bought once is owned on every car.
class VX_UI_SetDecal final : public VX_UI_PurchaseButton {
    PF_COMPONENT(VX_UI_SetDecal)
public:
    /// Decal material position; -1 removes the decal.
    int index = -1;

    /// Puts the decal on the chosen slot (no coins).
    void SetDecal() { Apply(); }
    void Reflect(pf::Reflector& r) override;

protected:
    bool HasManager() const override;
    bool OwnedWithoutManager() const override { return true; }
    bool Owned() override;
    void FitItem() override;
    bool Fitted() const override;
    void MarkBought() override;
    std::string Refusal(long long shortfall) override;
};
