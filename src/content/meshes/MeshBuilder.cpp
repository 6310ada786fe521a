/*
 * Turns simple solids into the vertex and index arrays of one mesh under construction. The shapes
 * work out positions, normals and uvs in local space and pass them through Vertex, which applies
 * the transform and colour current at that moment, so both must be set before a shape is added.
 * Triangle then joins the returned indices. PlanarUv and Mottle rework vertices already stored,
 * from a given index on, and Build hands the finished mesh over and leaves the builder empty for
 * the next.
 */
#include "content/meshes/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Log.h"

namespace zx {

using pf::Color;
using pf::Vector2;
using pf::Vector3;

uint32_t MeshBuilder::Vertex(const Vector3& p, const Vector3& n, Vector2 uv) {
    _mesh.vertices.push_back(_transform.MultiplyPoint3x4(p));
    // Normalising again takes out the length a scaling transform would give the normal.
    _mesh.normals.push_back(_transform.MultiplyVector(n).Normalized());
    _mesh.uv.push_back(uv);
    _mesh.colors.push_back(pf::PackColor(_color.r, _color.g, _color.b, _color.a));
    return uint32_t(_mesh.vertices.size() - 1);
}

// Indices go in as given, so they must come from the mesh now being built: after Build, numbering
// starts again at 0.
void MeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    _mesh.indices.push_back(a);
    _mesh.indices.push_back(b);
    _mesh.indices.push_back(c);
}

// Both triangles share the one normal taken at corner a, so the corners should lie in a plane. The
// uv of c combines the lengths of a-b and a-d, which fits a parallelogram. Lengths are measured
// before the transform, so scaling stretches the texture with the shape.
void MeshBuilder::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                       float uvScale) {
    Vector3 n = Vector3::Cross(d - a, b - a).Normalized();
    // Planar uvs along the quad's own edges, in metres.
    float w = Vector3::Distance(a, b) * uvScale, h = Vector3::Distance(a, d) * uvScale;
    uint32_t i0 = Vertex(a, n, {0, 0});
    uint32_t i1 = Vertex(b, n, {w, 0});
    uint32_t i2 = Vertex(c, n, {w, h});
    uint32_t i3 = Vertex(d, n, {0, h});
    Triangle(i0, i1, i2);
    Triangle(i0, i2, i3);
}

void MeshBuilder::Box(const Vector3& c, const Vector3& s, float uvScale) {
    Vector3 h = s * 0.5f;
    // Corners 0 to 3 go round the -z face and 4 to 7 round the +z face in the same order, so i and
    // i + 4 differ only in z. Each face gets four vertices of its own, 24 in all, which keeps the
    // edges hard.
    Vector3 p[8] = {{c.x - h.x, c.y - h.y, c.z - h.z}, {c.x + h.x, c.y - h.y, c.z - h.z},
                    {c.x + h.x, c.y + h.y, c.z - h.z}, {c.x - h.x, c.y + h.y, c.z - h.z},
                    {c.x - h.x, c.y - h.y, c.z + h.z}, {c.x + h.x, c.y - h.y, c.z + h.z},
                    {c.x + h.x, c.y + h.y, c.z + h.z}, {c.x - h.x, c.y + h.y, c.z + h.z}};
    // Each face counter-clockwise seen from outside (x right, y up as the viewer sees it).
    Quad(p[0], p[1], p[2], p[3], uvScale); // back (-z)
    Quad(p[5], p[4], p[7], p[6], uvScale); // front (+z)
    Quad(p[4], p[0], p[3], p[7], uvScale); // left (-x)
    Quad(p[1], p[5], p[6], p[2], uvScale); // right (+x)
    Quad(p[3], p[2], p[6], p[7], uvScale); // top
    Quad(p[4], p[5], p[1], p[0], uvScale); // bottom
}

// Works on stored positions, which already include the transform. With scale 0.125 the uv grows by
// 1 every 8 units: x = 18 with origin.x = 2 gives u = 2.
void MeshBuilder::PlanarUv(size_t firstVertex, float scale, pf::Vector2 origin) {
    _mesh.uv.resize(_mesh.vertices.size());
    for (size_t i = firstVertex; i < _mesh.vertices.size(); ++i)
        _mesh.uv[i] = {(_mesh.vertices[i].x - origin.x) * scale, (_mesh.vertices[i].z - origin.y) * scale};
}

void MeshBuilder::Mottle(size_t firstVertex, float amount, float warm, float repeat) {
    // Rounding to whole centimetres lets positions that differ by tiny float errors hash alike.
    const auto centimetres = [](float v) { return int64_t(std::llround(double(v) * 100.0)); };
    const int64_t period = repeat > 0.0f ? centimetres(repeat) : 0;
    _mesh.colors.resize(_mesh.vertices.size(), 0xFFFFFFFFu); // vertices added through mesh() may have none
    for (size_t i = firstVertex; i < _mesh.vertices.size(); ++i) {
        const pf::Vector3& p = _mesh.vertices[i];
        int64_t z = centimetres(p.z);
        // The second modulo brings negative z into 0..period - 1. With repeat 50 the period is
        // 5000: z = 50 m becomes 0, like the start of the piece, and -1 cm becomes 4999.
        if (period > 0) z = ((z % period) + period) % period;
        uint32_t h = uint32_t(centimetres(p.x)) * 73856093u ^ uint32_t(z) * 19349663u;
        h = (h ^ (h >> 13)) * 0x5bd1e995u;
        h ^= h >> 15;
        const float t = float(h & 0xFFFFu) / 65535.0f;
        // With amount 0.12, t = 0 gives 0.88, t = 0.5 gives 1 and t = 1 gives 1.12.
        const float shade = 1.0f - amount + 2.0f * amount * t;
        const uint32_t c = _mesh.colors[i];
        const auto channel = [&](int shift, float f) {
            return std::min(255.0f, float((c >> shift) & 0xFFu) * f) / 255.0f;
        };
        // The factors multiply the colour already there, so a second pass over the same vertices
        // compounds. Channels stop at 255, which means a white vertex can darken but not brighten;
        // alpha is carried over.
        _mesh.colors[i] = pf::PackColor(channel(0, shade * (1.0f + warm * (1.0f - t))), channel(8, shade),
                                        channel(16, shade), float(c >> 24) / 255.0f);
    }
}

void MeshBuilder::Cylinder(const Vector3& base, float r, float height, int seg, bool caps, float topRadius) {
    // A negative topRadius means straight sides; 0 is kept and makes a cone.
    if (topRadius < 0.0f) topRadius = r;
    uint32_t first = uint32_t(_mesh.vertices.size());
    // The normal's upward part for a tapering side: radius 1 to 0 over height 2 gives 0.5, and (1,
    // 0.5) is perpendicular to the side's (-1, 2). The floor on height avoids dividing by zero.
    float slope = (r - topRadius) / std::max(height, 1e-4f);
    // The first column is repeated at i = seg, so that u reaches 1 at the seam instead of running
    // back to 0 across the last face.
    for (int i = 0; i <= seg; ++i) {
        float a = float(i) / float(seg) * 2.0f * pf::Mathf::kPi;
        float cx = std::sin(a), cz = std::cos(a);
        Vector3 n = Vector3{cx, slope, cz}.Normalized();
        Vertex(base + Vector3{cx * r, 0, cz * r}, n, {float(i) / float(seg), 0});
        Vertex(base + Vector3{cx * topRadius, height, cz * topRadius}, n, {float(i) / float(seg), 1});
    }
    for (int i = 0; i < seg; ++i) {
        // Columns are stored as bottom, top pairs, so the next column's pair lies two further on.
        uint32_t b0 = first + uint32_t(i * 2), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        // Seen from outside, increasing angle runs right to left.
        Triangle(b0, t0, t1);
        Triangle(b0, t1, b1);
    }
    if (!caps) return;
    // The caps get their own rings because their normals point straight down or up, unlike the
    // side's. The winding flips between them so that both face outwards.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? height : 0.0f, rr = cap ? topRadius : r;
        Vector3 n = cap ? Vector3::Up() : Vector3::Down();
        uint32_t centre = Vertex(base + Vector3{0, y, 0}, n, {0.5f, 0.5f});
        uint32_t ring = uint32_t(_mesh.vertices.size());
        for (int i = 0; i <= seg; ++i) {
            float a = float(i) / float(seg) * 2.0f * pf::Mathf::kPi;
            Vertex(base + Vector3{std::sin(a) * rr, y, std::cos(a) * rr}, n,
                   {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f});
        }
        for (int i = 0; i < seg; ++i) {
            if (cap)
                Triangle(centre, ring + uint32_t(i + 1), ring + uint32_t(i));
            else
                Triangle(centre, ring + uint32_t(i), ring + uint32_t(i + 1));
        }
    }
}

void MeshBuilder::Ellipsoid(const Vector3& c, const Vector3& radii, int rings, int seg, float bottom) {
    uint32_t first = uint32_t(_mesh.vertices.size());
    // The polar angle where the surface comes down to `bottom`: pi for the whole ellipsoid.
    const float lowest =
        radii.y > 0.0f ? std::acos(pf::Mathf::Clamp((bottom - c.y) / radii.y, -1.0f, 1.0f)) : pf::Mathf::kPi;
    // A dome's lowest ring is a real circle, not a point, so its last row needs both triangles per
    // quad.
    const bool dome = lowest < pf::Mathf::kPi - 1e-4f;
    for (int j = 0; j <= rings; ++j) {
        float v = float(j) / float(rings);
        float phi = v * lowest; // 0 top .. the lowest ring
        for (int i = 0; i <= seg; ++i) {
            float u = float(i) / float(seg);
            float th = u * 2.0f * pf::Mathf::kPi;
            Vector3 d{std::sin(phi) * std::sin(th), std::cos(phi), std::sin(phi) * std::cos(th)};
            Vector3 p = c + Vector3::Scale(d, radii);
            // Dividing by the radii gives the ellipsoid's true normal; d alone would be right only
            // for a sphere.
            Vector3 n = Vector3{d.x / radii.x, d.y / radii.y, d.z / radii.z}.Normalized();
            Vertex(p, n, {u, v});
        }
    }
    uint32_t row = uint32_t(seg + 1);
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < seg; ++i) {
            uint32_t a = first + uint32_t(j) * row + uint32_t(i), b = a + 1, cc = a + row, d = cc + 1;
            // At the poles one edge of each quad has shrunk to a point: its triangle there has no
            // area, and a rasteriser would still set it up.
            if (j > 0) Triangle(a, b, d);
            if (j < rings - 1 || dome) Triangle(a, d, cc);
        }
}

// Attributes the other mesh lacks are filled in per vertex: normal up, uv zero, colour white. The
// builder's current colour is not applied.
void MeshBuilder::Append(const pf::Mesh& o) {
    if (o.released())
        pf::Log::WarnOnce("MeshBuilder",
                          "mesh " + o.name + " was let go of after its upload; build from a new one");
    // Taken before any vertex is added, as the other mesh's indices count from its own 0.
    uint32_t base = uint32_t(_mesh.vertices.size());
    for (size_t i = 0; i < o.vertices.size(); ++i) {
        _mesh.vertices.push_back(_transform.MultiplyPoint3x4(o.vertices[i]));
        Vector3 n = i < o.normals.size() ? o.normals[i] : Vector3::Up();
        _mesh.normals.push_back(_transform.MultiplyVector(n).Normalized());
        _mesh.uv.push_back(i < o.uv.size() ? o.uv[i] : Vector2{});
        _mesh.colors.push_back(i < o.colors.size() ? o.colors[i] : 0xFFFFFFFFu);
    }
    for (uint32_t idx : o.indices)
        _mesh.indices.push_back(base + idx);
}

std::shared_ptr<const pf::Mesh> MeshBuilder::Build(const char* name) {
    auto m = std::make_shared<pf::Mesh>(std::move(_mesh));
    m->name = name;
    // Vertex and Append store a normal with every position, so the counts differ when vertices
    // were put in directly through mesh() without one.
    if (m->normals.size() != m->vertices.size()) m->RecalculateNormals();
    m->RecalculateBounds();
    // A moved-from mesh has no guaranteed contents, so a fresh one replaces it. The transform is
    // reset too, but the colour carries over to the next mesh.
    _mesh = pf::Mesh{};
    _transform = pf::Matrix4::Identity();
    return m;
}

} // namespace zx
