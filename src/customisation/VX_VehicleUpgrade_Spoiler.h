#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace pf {
class MeshRenderer;
}

/// One spoiler model of a car, shown while it is the fitted one. Its painted part wears the car's
/// body colour.
class VX_VehicleUpgrade_Spoiler final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_Spoiler)
public:
    /// The renderer on the same object.
    pf::Ref<pf::MeshRenderer> bodyRenderer;
    /// Material slot painted with the body colour; -1 not painted.
    int index = -1;
    pf::Color color{0.5f, 0.5f, 0.5f, 1.0f};
    /// The car's own colour, worn until a paint is bought (alpha 0: grey).
    pf::Color factoryColor{0.0f, 0.0f, 0.0f, 0.0f};

    /// Paints the slot with `newColor` (at the body's fresh shade) and stores it as the body colour.
    void UpdatePaint(const pf::Color& newColor);

    void OnEnable() override;
    void Reflect(pf::Reflector& r) override;
};
