#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Light;
class MeshRenderer;
} // namespace pf

/// Makes a lamp's housing glow in its light's colour and strength, so a lamp reads as lit from
/// afar even where its light reaches nothing.
class VX_LightBox final : public pf::Component {
    PF_COMPONENT(VX_LightBox)
public:
    /// The light on the same object; found when the component wakes.
    pf::Ref<pf::Light> _light;
    /// The lamp housing: the first mesh renderer on the object or below; found when it wakes.
    pf::Ref<pf::MeshRenderer> boxRenderer;

    void Awake() override;
    /// Sets the housing's "_BaseColor" and "_EmissionColor" to colour × intensity.
    void Update() override;
    void Reflect(pf::Reflector& r) override;
};
