#pragma once
#include <limits>
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4.h"
#include "platform/render/Mesh.h"

namespace zx {

/// Appends simple solids to one mesh, each placed by the current transform, so a whole prop (or a
/// row of props) becomes a single draw. Colours are sRGB vertex colours multiplied with the
/// material's base colour; uvs are planar in metres unless a shape says otherwise.
class MeshBuilder {
public:
    /// Transform applied to everything appended after it (object space of the final mesh).
    void SetTransform(const pf::Matrix4& m) { _transform = m; }
    void ResetTransform() { _transform = pf::Matrix4::Identity(); }
    void SetColor(const pf::Color& c) { _color = c; }

    /// One vertex in the current transform; returns its index.
    uint32_t Vertex(const pf::Vector3& p, const pf::Vector3& n, pf::Vector2 uv);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    /// A quad a-b-c-d, counter-clockwise seen from its front, with a flat normal.
    void Quad(const pf::Vector3& a, const pf::Vector3& b, const pf::Vector3& c, const pf::Vector3& d,
              float uvScale = 1.0f);
    /// An axis-aligned box (before the transform) with flat faces.
    void Box(const pf::Vector3& center, const pf::Vector3& size, float uvScale = 1.0f);
    /// A cylinder along the local y axis, from y0 to y1, with caps.
    void Cylinder(const pf::Vector3& base, float radius, float height, int segments, bool caps = true,
                  float topRadius = -1.0f);
    /// A smooth sphere squashed by `scale` (low poly by `rings`/`segments`). With `bottom` set
    /// below the top, only the dome above that height (before the transform) is built, its
    /// rings spread over the dome and its base left open: for shapes half sunk into the ground,
    /// whose buried part would only be rasterised to fail the depth test.
    void Ellipsoid(const pf::Vector3& center, const pf::Vector3& radii, int rings, int segments,
                   float bottom = -std::numeric_limits<float>::infinity());
    /// Gives the vertices from `firstVertex` on uvs from their x and z, less `origin`'s, times
    /// `scale`, so that level pieces of one surface tile across their seams.
    void PlanarUv(size_t firstVertex, float scale, pf::Vector2 origin = {0, 0});
    /// Shades the vertices from `firstVertex` on in soft patches, each by a factor from 1 - `amount`
    /// to 1 + `amount`, its red by up to `warm` more in the darker ones (drier patches of grass),
    /// picked by a hash of its position: vertices that coincide match. z counts modulo `repeat`
    /// (0: not at all), so the last row of a piece matches the first of the next.
    void Mottle(size_t firstVertex, float amount, float warm = 0.0f, float repeat = 0.0f);
    /// Appends another mesh under the current transform.
    void Append(const pf::Mesh& other);

    size_t vertexCount() const { return _mesh.vertices.size(); }
    pf::Mesh& mesh() { return _mesh; }
    /// Closes what was added since the last section as one (see pf::Mesh::EndSection).
    void EndSection() { _mesh.EndSection(); }
    /// Finishes the mesh (bounds; smooth normals for vertices that have none).
    std::shared_ptr<const pf::Mesh> Build(const char* name);

private:
    pf::Mesh _mesh;
    pf::Matrix4 _transform;
    pf::Color _color = pf::Color::White();
};

} // namespace zx
