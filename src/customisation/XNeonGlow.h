#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Light;
class Mesh;
class MeshRenderer;
} // namespace pf

/// The light of a neon model: a soft glow painted on the road under the car (one see-through
/// quad, the cheap part) and, only in a night race, one point light that lights the car's flanks
/// and what stands around it (the glow is its light on the road). By day the glow is fainter
/// and smaller, and the light stays off.
class XNeonGlow final : public pf::Component {
    PF_COMPONENT(XNeonGlow)
public:
    pf::Ref<pf::MeshRenderer> glow;
    pf::Ref<pf::Light> light;
    /// Opacity of the glow by day and by night (the garage's studio counts as night).
    float dayStrength = 0.35f;
    float nightStrength = 0.85f;
    /// The glow's shapes in a race by night and by day (the day one reaches less far; both leave
    /// out the ground the body hides from the race camera) and in the garage, whose camera orbits
    /// low and sees under the sills; any may be empty, which keeps the renderer's own mesh.
    std::shared_ptr<const pf::Mesh> nightGlow, dayGlow, studioGlow;

    void OnEnable() override;
    /// Lays the glow flat on the ground under the car, turned with its heading only: a tall car
    /// rides well above its own origin, and a glow hung from the body floated in the air.
    void LateUpdate() override;
    void Reflect(pf::Reflector& r) override;
};
