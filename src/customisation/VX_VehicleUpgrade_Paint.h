#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace pf {
class MeshRenderer;
}

/// One painted body renderer of a car. Shows the stored body colour whenever the car becomes
/// active, and paints and stores a new one for the garage.
class VX_VehicleUpgrade_Paint final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_Paint)
public:
    /// The body is drawn this much of the chosen colour when the car is shown again ...
    static constexpr float kShownShade = 0.7f;
    /// ... and this much right after painting.
    static constexpr float kFreshShade = 0.75f;

    /// The renderer painted (optional).
    pf::Ref<pf::MeshRenderer> bodyRenderer;
    /// Its material slot; a renderer here has one material, slot 0.
    int index = 0;
    /// The colour shown, unshaded.
    pf::Color color{0.5f, 0.5f, 0.5f, 1.0f};
    /// The car's own colour, shown until one is bought; alpha 0 means the game-wide default body
    /// colour. Without it every car of the list would leave the factory in the same grey.
    pf::Color factoryColor{0.0f, 0.0f, 0.0f, 0.0f};

    /// The colour a car shows when nothing is stored: `factoryColor`, else the game-wide default.
    pf::Color DefaultColor() const;
    /// Paints the slot at the fresh shade of `newColor` and stores the colour and its ownership mark.
    void UpdatePaint(const pf::Color& newColor);

    void OnEnable() override;
    void Reflect(pf::Reflector& r) override;

private:
    void Shade(const pf::Color& c);
};
