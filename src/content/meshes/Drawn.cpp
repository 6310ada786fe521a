/*
 * Small helpers that set up a material or a mesh renderer in one call, so scene builders need not
 * repeat the field assignments.
 */
#include "content/meshes/Drawn.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace zx {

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
    // Ownership is shared: a caller that keeps its own pointer can put the same mesh on several
    // objects.
    r->mesh = std::move(mesh);
    r->material = m;
    r->castShadows = castShadows;
    return r;
}

} // namespace zx
