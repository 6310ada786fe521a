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

    /// A run of `indices` with the object-space box of the vertices it uses.
    struct Section {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        Bounds bounds;
    };

    /// Object-space box of the vertices; kept by RecalculateBounds, with the sections' boxes.
    const Bounds& bounds() const { return _bounds; }
    void RecalculateBounds();
    /// Closes the indices added since the last section (or the start) as one section. A long
    /// mesh, a stretch of road or a field, built in sections along its length is culled and lit
    /// section by section: a pixel light that reaches a few metres of it then costs only the
    /// pixels of those metres. Indices after the last section form one more.
    void EndSection();
    /// The sections once bounds are recalculated; empty for a mesh built in one piece.
    const std::vector<Section>& sections() const { return _sections; }
    /// Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    size_t triangleCount() const { return _released ? _releasedTriangles : indices.size() / 3; }

    /// Lets go of the vertex and index arrays, keeping the name, the bounds, the sections and the
    /// triangle count: for a renderer whose GPU copy is all that is drawn from from then on.
    void ReleaseArrays();
    /// Whether ReleaseArrays ran: the arrays are empty and nothing can be built from them again.
    bool released() const { return _released; }

private:
    Bounds _bounds;
    std::vector<Section> _sections;
    bool _released = false;
    size_t _releasedTriangles = 0;
};

/// Packs a colour (0..1 components, clamped) as 0xAABBGGRR.
uint32_t PackColor(float r, float g, float b, float a = 1.0f);

} // namespace pf
