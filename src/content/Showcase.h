#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Scene;
class GameObject;
class Light;
class MeshRenderer;
class Halo;
} // namespace pf

namespace zx {

/// Builds the "Showcase" scene: a lit road with generated cars by day and night, and the widget panel.
void BuildShowcase(pf::Scene& scene);

/// Switches the showcase between its day and night looks (key N, or `showcase day|night`).
class ShowcaseLook : public pf::Component {
    PF_COMPONENT(ShowcaseLook)
public:
    bool night = false;
    void SetNight(bool on);

    // What the looks switch, filled by the scene builder.
    pf::Ref<pf::Light> sun;
    std::vector<pf::Ref<pf::GameObject>> nightOnly; ///< lamp lights, halos, headlight beams
    std::vector<pf::Ref<pf::MeshRenderer>> lamps;   ///< emissive lenses and car lamps
    pf::Ref<pf::MeshRenderer> windows;

    void Start() override { SetNight(night); }
    void Update() override;
    bool Call(std::string_view operation) override;
};

} // namespace zx
