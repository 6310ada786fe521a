#include "content/race/RaceLook.h"

#include "content/meshes/GeneratedMeshes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "world/VX_LightBox.h"

namespace zx::race {

pf::Material Lit(const pf::Color& c, float smoothness, float metallic) {
    pf::Material m(pf::Material::Kind::Opaque, c);
    m.smoothness = smoothness;
    m.metallic = metallic;
    return m;
}

pf::Material Glow(const pf::Color& c) {
    pf::Material m(pf::Material::Kind::Emissive, c);
    m.EnableKeyword("_EMISSION");
    return m;
}

pf::MeshRenderer* AddRenderer(pf::GameObject* go, std::shared_ptr<const pf::Mesh> mesh, const pf::Material& m,
                              bool castShadows) {
    auto* r = go->AddComponent<pf::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = m;
    r->castShadows = castShadows;
    return r;
}

pf::Light* AddLamp(pf::GameObject* parent, const char* name, const pf::Vector3& localPos,
                   const pf::Vector3& size, const pf::Color& color, float intensity) {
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
    AddRenderer(housing, cube, Glow(pf::Color::Black()), false);
    lamp->AddComponent<VX_LightBox>();
    return light;
}

} // namespace zx::race
