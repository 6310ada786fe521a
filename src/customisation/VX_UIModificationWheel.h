#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class GameObject;
class Image;
class Text;
} // namespace pf

/// A wheel button of the garage for one entry of `VX_Wheels`. Wheels are owned for every car. A
/// press fits an owned wheel; on a wheel not owned it buys it, and a second press fits it.
class VX_UIModificationWheel final : public pf::Component {
    PF_COMPONENT(VX_UIModificationWheel)
public:
    /// What an owned wheel's label reads (every language).
    static constexpr const char* kUnlocked = "UNLOCKED";

    /// The language read for the last refusal.
    std::string XOptionsLanguage;
    /// Position in `VX_Wheels`.
    int wheelIndex = 0;
    /// The first text label on or below the button, taken at start.
    pf::Ref<pf::Text> priceLabel;
    /// The image on or above that label (the coin), taken at start.
    pf::Ref<pf::Image> priceImage;
    /// Optional: shown while the car on show wears this wheel.
    pf::Ref<pf::GameObject> fittedMark;

    /// The entry's price; 0 when the list has no such entry.
    int wheelPrice() const;
    /// Whether the wheel is owned ("OwnedWheel" + index).
    bool Owned() const;

    void OnClick();
    void BuyWheel();

    void Start() override;
    void Update() override;
    void Reflect(pf::Reflector& r) override;

private:
    std::string _ownedKey; ///< "OwnedWheel" + index, made at start
    int _shownState = 0;   ///< what the label shows: 0 nothing yet, 1 the price, 2 "UNLOCKED"
};
