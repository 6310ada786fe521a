/*
 * Builds lamps for race objects: a point light on a child object, with a glowing box as its
 * visible housing.
 */
#include "content/race/RaceLook.h"

#include "content/meshes/GeneratedMeshes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "world/VX_LightBox.h"

namespace zx::race {

pf::Light* AddLamp(pf::GameObject* parent, const char* name, const pf::Vector3& localPos,
                   const pf::Vector3& size, const pf::Color& color, float intensity) {
    // Made on the first call and shared by all lamps after it; each housing differs only by its
    // local scale, so one mesh is enough.
    static const std::shared_ptr<const pf::Mesh> cube = MakeCube();
    pf::GameObject* lamp = parent->CreateChild(name);
    lamp->SetLocalPosition(localPos);
    auto* light = lamp->AddComponent<pf::Light>();
    light->type = pf::Light::Type::Point;
    light->color = color;
    light->intensity = intensity;
    light->range = 6.0f;
    light->cullingMask = ~pf::Layers::Bit(pf::Layers::kTransparentFX); // not the painted-on light pools
    pf::GameObject* housing = lamp->CreateChild("Housing");
    housing->SetLocalScale(size);
    // The glow starts black, and the light box added next takes over its colour.
    AddRenderer(housing, cube, Glow(pf::Color::Black()), false);
    lamp->AddComponent<VX_LightBox>();
    return light;
}

} // namespace zx::race
