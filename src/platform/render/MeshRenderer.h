#pragma once
#include <memory>
#include <utility>

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Matrix4.h"
#include "platform/math/Vector4.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace pf {

/// Draws a mesh at its object's pose with its own material instance. Copying the object copies
/// the material, so changing one car's paint never repaints another.
class MeshRenderer : public Component {
    PF_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& o) = default;
    ~MeshRenderer() override;

    std::shared_ptr<const Mesh> mesh;
    /// This renderer's material instance; assign another material to swap it wholesale.
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;
    /// Baked lighting: the lightmap's index (-1 none; 65534 the engine's "no lightmap, but
    /// static" marker is kept as given) and where this renderer sits in it.
    int lightmapIndex = -1;
    Vector4 lightmapScaleOffset{1, 1, 0, 0};
    /// Level of detail: beyond `farDistance` metres from the camera (0: never) the renderer
    /// draws `farMesh`, a coarser stand-in, or nothing without one. Far away a wheel is a few
    /// pixels; its spokes would cost the vertices of a whole car.
    std::shared_ptr<const Mesh> farMesh;
    float farDistance = 0.0f;
    /// Beyond this many metres (0: never) nothing is drawn, whatever the levels before it.
    float cullDistance = 0.0f;
    /// Draws `stand` (nothing, if empty) beyond `distance` metres.
    void SetFarMesh(std::shared_ptr<const Mesh> stand, float distance) {
        farMesh = std::move(stand);
        farDistance = distance;
    }

    /// The mesh's box moved, rotated and scaled to the object's world pose; an empty box at the
    /// object's position without a mesh.
    Bounds bounds() const;
    /// The world box around an object-space box (of the mesh or one of its sections) under the
    /// object's matrix.
    static Bounds WorldBounds(const Matrix4& world, const Bounds& local);
    /// The mesh drawn at `distance` metres from the camera: `mesh`, `farMesh` beyond
    /// `farDistance`, or an empty pointer when nothing is drawn there (also beyond `cullDistance`).
    const std::shared_ptr<const Mesh>& meshAt(float distance) const;
    /// Whether the renderer draws: enabled, its object active, and it has a mesh.
    bool isVisibleCandidate() const { return isActiveAndEnabled() && mesh != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

    /// Renderers that are active and enabled, in no particular order (the renderer's draw list).
    static const std::vector<MeshRenderer*>& all();
};

} // namespace pf
