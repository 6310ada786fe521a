/*
 * Derives a mesh's normals, boxes and sections from its public arrays. Builders fill the arrays,
 * may call EndSection after each stretch of indices, and then call RecalculateBounds, which fills
 * in the section boxes. Nothing here notices later edits to the arrays, so the recalculations must
 * be run again after them. ReleaseArrays comes last, since both recalculations do nothing once it
 * has run.
 */
#include "platform/render/Mesh.h"

#include <cmath>

#include "platform/core/Log.h"

namespace pf {

uint32_t PackColor(float r, float g, float b, float a) {
    // Clamping first keeps each channel within its 8 bits. Halves round up: 0.5 becomes 127.5,
    // then 128, so (1, 0.5, 0, 1) packs to 0xFF0080FF.
    auto c = [](float v) { return uint32_t(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return c(r) | (c(g) << 8) | (c(b) << 16) | (c(a) << 24);
}

void Mesh::ReleaseArrays() {
    if (_released) return;
    // Counted before the arrays are emptied, because triangleCount() answers from this afterwards.
    // The early return stops a second call from overwriting it with 0.
    _releasedTriangles = indices.size() / 3;
    _released = true;
    // Swapped with empties: clear() would keep the capacity.
    std::vector<Vector3>().swap(vertices);
    std::vector<Vector3>().swap(normals);
    std::vector<Vector2>().swap(uv);
    std::vector<uint32_t>().swap(colors);
    std::vector<uint32_t>().swap(indices);
}

void Mesh::RecalculateBounds() {
    if (_released) return; // the bounds are all that is left of it
    if (vertices.empty()) {
        _bounds = Bounds();
        return;
    }
    // Starting from a real vertex, not zero, keeps the origin out of the box of a mesh that lies
    // away from it.
    Vector3 mn = vertices[0], mx = vertices[0];
    for (const auto& v : vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    _bounds.SetMinMax(mn, mx);
    if (_sections.empty()) return;
    // Sections ending at 300 in a mesh of 360 indices gain one of {300, 60}. Calling again adds
    // nothing, as the last section now ends at 360.
    if (uint32_t end = _sections.back().firstIndex + _sections.back().indexCount; end < indices.size())
        _sections.push_back({end, uint32_t(indices.size()) - end, {}});
    for (Section& s : _sections) {
        if (s.firstIndex + s.indexCount > indices.size()) {
            // The indices were cut after the sections were marked: what is left is one piece.
            Log::Warn("Render", "mesh '" + name + "' lost indices its sections held; drawn in one piece");
            _sections.clear();
            return;
        }
        // A section with no usable index keeps this zero-size box at the mesh's centre.
        Vector3 smn = _bounds.center, smx = _bounds.center;
        bool any = false;
        for (uint32_t i = s.firstIndex; i < s.firstIndex + s.indexCount; ++i) {
            const uint32_t v = indices[i];
            if (v >= vertices.size()) continue;
            smn = any ? Vector3::Min(smn, vertices[v]) : vertices[v];
            smx = any ? Vector3::Max(smx, vertices[v]) : vertices[v];
            any = true;
        }
        s.bounds.SetMinMax(smn, smx);
    }
}

void Mesh::EndSection() {
    // Sections run end to end from index 0, so the next one starts where the last stopped. A call
    // with no new indices adds none.
    const uint32_t first = _sections.empty() ? 0 : _sections.back().firstIndex + _sections.back().indexCount;
    if (indices.size() > first) _sections.push_back({first, uint32_t(indices.size()) - first, {}});
}

void Mesh::RecalculateNormals() {
    if (_released) return;
    normals.assign(vertices.size(), Vector3::Zero());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left-handed world with counter-clockwise outside faces seen from outside: b-a x c-a
        // points inwards, so flip it.
        Vector3 n = Vector3::Cross(vertices[c] - vertices[a], vertices[b] - vertices[a]);
        // The cross product is left unnormalised: its length is twice the triangle's area, so a
        // triangle of area 2 pulls a shared normal four times as hard as one of 0.5.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals)
        n = n.Normalized();
}

} // namespace pf
