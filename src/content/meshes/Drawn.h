#pragma once
#include <memory>

#include "platform/math/Color.h"
#include "platform/render/Material.h"

namespace pf {
class GameObject;
class Mesh;
class MeshRenderer;
} // namespace pf

/// How the scene builders draw what they make: the two materials most meshes take, and the renderer
/// that puts a mesh on an object.
namespace zx {

/// A lit opaque material.
pf::Material Lit(const pf::Color& c, float smoothness = 0.2f, float metallic = 0.0f);
/// An unlit glowing material (lamp lenses, windows).
pf::Material Glow(const pf::Color& c = pf::Color::White());
/// Draws `mesh` with `m` on `go`.
pf::MeshRenderer* AddRenderer(pf::GameObject* go, std::shared_ptr<const pf::Mesh> mesh, const pf::Material& m,
                              bool castShadows = true);

} // namespace zx
