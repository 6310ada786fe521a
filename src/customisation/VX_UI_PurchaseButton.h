#pragma once
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class GameObject;
class Text;
} // namespace pf

/// What the garage's cosmetic purchase buttons (paint, neon, spoiler, siren, decal) share: the
/// price, the ownership check that hides the price, the purchase that takes the coins and fits
/// the item, the refusal when the coins fall short, and the purchase sound. Each kind says what
/// it owns, fits and refuses.
class VX_UI_PurchaseButton : public pf::Component {
public:
    /// Coins.
    int price = 5000;
    /// Result of the last ownership check.
    bool purchased = false;
    /// Optional: the price row, hidden once the item is owned.
    pf::Ref<pf::GameObject> buyButton;
    /// Optional: the price, "" once owned.
    pf::Ref<pf::Text> priceText;
    /// Optional: played once on a purchase.
    pf::AudioClipPtr purchaseSound;
    /// Optional: shown while the item is the one fitted to the car on show.
    pf::Ref<pf::GameObject> fittedMark;

    /// Re-evaluates ownership into `purchased` and shows or hides the price (nothing without a
    /// manager of the kind in the scene, decals aside).
    void CheckPurchase();
    /// With enough coins: takes the price, fits the item and plays the purchase sound; otherwise
    /// shows how many coins are missing and changes nothing.
    void Buy();
    /// What a press does: fits an owned item, buys one that is not.
    void Press();

    void OnEnable() override;
    void Update() override;

protected:
    /// Fits the item through the scene's manager (nothing without one), then checks ownership
    /// again. Takes no coins.
    void Apply();
    void ReflectPurchase(pf::Reflector& r);

    /// Whether the scene holds the manager this kind works on.
    virtual bool HasManager() const = 0;
    /// Whether the ownership test reads the store alone (decals: owned for every car), so it
    /// runs without a manager in the scene.
    virtual bool OwnedWithoutManager() const { return false; }
    /// The ownership test of the kind.
    virtual bool Owned() = 0;
    virtual void FitItem() = 0;
    /// Whether the item is the one on the car on show.
    virtual bool Fitted() const = 0;
    /// Marks stored by a purchase before the item is fitted.
    virtual void MarkBought() {}
    /// The refusal for `shortfall` missing coins.
    virtual std::string Refusal(long long shortfall) = 0;
};
