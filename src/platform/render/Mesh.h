#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Vector3.h"

namespace pf {

/// Triangle geometry in object space, built in code (no art files). Shared between renderers as
/// `std::shared_ptr<const Mesh>`; the GL renderer uploads it once per distinct mesh.
class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;  ///< one per vertex; RecalculateNormals fills it
    std::vector<Vector2> uv;       ///< one per vertex, or empty (all zero)
    std::vector<uint32_t> colors;  ///< one per vertex as 0xAABBGGRR, or empty (all white)
    std::vector<uint32_t> indices; ///< triangles, counter-clockwise seen from outside

    /// Object-space box of the vertices; kept by RecalculateBounds.
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    /// Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    size_t triangleCount() const { return indices.size() / 3; }

private:
    Bounds bounds_;
};

/// Packs a colour (0..1 components, clamped) as 0xAABBGGRR.
uint32_t PackColor(float r, float g, float b, float a = 1.0f);

} // namespace pf
