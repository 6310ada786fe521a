#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace pf {

/// A soft glow sprite drawn around its object's position (lamp heads, headlights at night):
/// additive, camera facing, hidden behind nearer geometry.
class Halo : public Component {
    PF_COMPONENT(Halo)
public:
    /// sRGB colour; its alpha scales the glow.
    Color color = Color(1.0f, 0.85f, 0.6f, 1.0f);
    /// Radius in metres.
    float size = 1.0f;

    static const std::vector<Halo*>& all();

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;
};

} // namespace pf
