/*
 * Keeps active renderers in a shared list and answers what each one draws and where. meshAt picks
 * the level of detail for a camera distance, while bounds() places the full mesh's box in the
 * world through WorldBounds, whichever level is drawn. Boxes are worked out on each call, so they
 * follow the object's current pose.
 */
#include "platform/render/MeshRenderer.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Registry.h"

namespace pf {

using render_detail::Join;
using render_detail::Leave;
using render_detail::Live;

MeshRenderer::~MeshRenderer() {
    // Leave does nothing if OnDisable already removed this pointer; otherwise the list would be
    // left holding a destroyed renderer.
    Leave(this);
}

const std::shared_ptr<const Mesh>& MeshRenderer::meshAt(float distance) const {
    // Static because the function returns a reference, which must not refer to a local.
    static const std::shared_ptr<const Mesh> kNothing;
    // Culling is tested first so that it overrides farMesh. With farDistance 50 and cullDistance
    // 200, 50 m still draws mesh, 80 m farMesh and 250 m nothing.
    if (cullDistance > 0.0f && distance > cullDistance) return kNothing;
    if (farDistance > 0.0f && distance > farDistance) return farMesh ? farMesh : kNothing;
    return mesh;
}

Bounds MeshRenderer::bounds() const {
    GameObject* go = gameObject();
    Vector3 pos = go ? go->position() : Vector3::Zero();
    if (!mesh || !go) return Bounds(pos, Vector3::Zero());
    return WorldBounds(Matrix4::TRS(pos, go->rotation(), go->lossyScale()), mesh->bounds());
}

Bounds MeshRenderer::WorldBounds(const Matrix4& world, const Bounds& local) {
    // Box of the transformed box: centre moves with the matrix, extents by its absolute values.
    Vector3 c = world.MultiplyPoint3x4(local.center);
    Vector3 e = local.extents;
    // Absolute values stop turned or mirrored axes from cancelling out: a quarter turn about y
    // takes extents (2, 1, 0.5) to (0.5, 1, 2).
    Vector3 ext{
        std::fabs(world.at(0, 0)) * e.x + std::fabs(world.at(0, 1)) * e.y + std::fabs(world.at(0, 2)) * e.z,
        std::fabs(world.at(1, 0)) * e.x + std::fabs(world.at(1, 1)) * e.y + std::fabs(world.at(1, 2)) * e.z,
        std::fabs(world.at(2, 0)) * e.x + std::fabs(world.at(2, 1)) * e.y + std::fabs(world.at(2, 2)) * e.z};
    Bounds b;
    b.center = c;
    b.extents = ext;
    return b;
}

void MeshRenderer::OnEnable() {
    Join(this);
}
void MeshRenderer::OnDisable() {
    Leave(this);
}
void MeshRenderer::Reflect(Reflector& r) {
    r.Field("castShadows", castShadows);
    r.Field("receiveShadows", receiveShadows);
    r.Field("lightmapIndex", lightmapIndex);
    r.Field("farDistance", farDistance);
    r.Field("cullDistance", cullDistance);
    // The reflector works on a copy, so a value it writes reaches the material only through
    // SetBaseColor below.
    Color c = material.color();
    r.Field("color", c);
    material.SetBaseColor(c);
}
const std::vector<MeshRenderer*>& MeshRenderer::all() {
    return Live<MeshRenderer>();
}

} // namespace pf
