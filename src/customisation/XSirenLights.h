#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace pf {
class Light;
class MeshRenderer;
} // namespace pf
class DRV_CarControllerV3;

/// Flashes a siren model's red and blue lenses in turn while the car's horn (its high-beam flag,
/// which a fitted siren turns into the siren) is held; at rest the lenses glow faintly. The one
/// light it may carry is lit only while flashing at night, so a siren costs a day race nothing.
class XSirenLights final : public pf::Component {
    PF_COMPONENT(XSirenLights)
public:
    pf::Ref<pf::MeshRenderer> redLens;
    pf::Ref<pf::MeshRenderer> blueLens;
    /// Optional: a point light that takes each lens's colour in turn.
    pf::Ref<pf::Light> flashLight;
    /// Flashes per second, red and blue counted together.
    float flashRate = 3.0f;
    float lightIntensity = 2.5f;
    pf::Color red = pf::Color::Hex(0xFF1A1A);
    pf::Color blue = pf::Color::Hex(0x0D26FF);

    /// Whether the lenses are flashing now.
    bool flashing() const { return _flashing; }

    void OnEnable() override;
    void Update() override;
    void Reflect(pf::Reflector& r) override;

private:
    void Show(bool redOn, bool blueOn);
    pf::Ref<DRV_CarControllerV3> _car;
    bool _night = false;
    bool _flashing = false;
};
