#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Light;
class MeshRenderer;
} // namespace pf

/// The light of a neon model: a soft glow painted on the road under the car (one see-through
/// quad, the cheap part) and, only in a night race, one point light that lights the road and the
/// car's flanks around it. By day the glow is fainter and the light stays off.
class XNeonGlow final : public pf::Component {
    PF_COMPONENT(XNeonGlow)
public:
    pf::Ref<pf::MeshRenderer> glow;
    pf::Ref<pf::Light> light;
    /// Opacity of the glow by day and by night (the garage's studio counts as night).
    float dayStrength = 0.35f;
    float nightStrength = 0.85f;

    void OnEnable() override;
    /// Lays the glow flat on the ground under the car, turned with its heading only: a tall car
    /// rides well above its own origin, and a glow hung from the body floated in the air.
    void LateUpdate() override;
    void Reflect(pf::Reflector& r) override;
};
