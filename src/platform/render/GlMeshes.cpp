/*
 * Puts geometry into GL buffers: the sky grid and the stars in one go, and scene meshes when they
 * are first asked for. Each vertex array records its attribute layout, and for the grid and the
 * meshes its index buffer too. Uploaded meshes are cached by address, with a weak reference that
 * tells when the mesh behind an address has died. After an upload the mesh may drop its own
 * arrays, so whatever is needed from them has to be taken before that.
 */
#include "platform/render/GlRendererImpl.h"

namespace pf {

// The grid gets two index buffers: skyIbo with the full grid, and skyCutIbo with room for as many
// indices but no contents yet. skyCut reserves the same number on the CPU side.
void GlRenderer::Impl::BuildSkyGrid() {
    const std::vector<float> pos = SkyGrid::Corners();
    const std::vector<uint16_t> idx = SkyGrid::Indices();
    skyIndexCount = GLsizei(idx.size());
    gl::GenVertexArrays(1, &skyVao);
    gl::GenBuffers(1, &skyVbo);
    gl::GenBuffers(1, &skyIbo);
    gl::GenBuffers(1, &skyCutIbo);
    skyCut.reserve(idx.size());
    gl::BindVertexArray(skyVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, skyVbo);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(pos.size() * sizeof(float)), pos.data(), GL_STATIC_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint16_t)), idx.data(),
                   GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // Unbound before skyCutIbo is bound: the element array binding is part of the vertex array, so
    // skyCutIbo would otherwise replace skyIbo in skyVao.
    gl::BindVertexArray(0);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyCutIbo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint16_t)), nullptr,
                   GL_STREAM_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    const std::vector<float> stars = SkyGrid::Stars();
    // Four floats make one star, matching the attribute below: 4000 floats are 1000 stars.
    starCount = GLsizei(stars.size() / 4);
    gl::GenVertexArrays(1, &starVao);
    gl::GenBuffers(1, &starVbo);
    gl::BindVertexArray(starVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, starVbo);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(stars.size() * sizeof(float)), stars.data(), GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    gl::BindVertexArray(0);
}

// The names stay in m after deletion, so the entry has to be dropped afterwards, as Upload does.
void GlRenderer::Impl::FreeMesh(GpuMesh& m) {
    gl::DeleteVertexArrays(1, &m.vao);
    gl::DeleteBuffers(1, &m.vbo);
    gl::DeleteBuffers(1, &m.ibo);
}

// Compares squared lengths and takes one root at the end: sides 3, 4 and 5 give 9, 16 and 25, so
// the result is 5. A mesh without a complete triangle gives 0.
float GlRenderer::Impl::LongestEdge(const Mesh& m) {
    float longest = 0.0f;
    const size_t n = m.vertices.size();
    // Stops before an incomplete last triangle: seven indices are read as two triangles. Adding to
    // i avoids subtracting from an unsigned size that may be 0.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        // A triangle pointing past the vertices is left out rather than read out of bounds.
        if (a >= n || b >= n || c >= n) continue;
        const Vector3 &pa = m.vertices[a], &pb = m.vertices[b], &pc = m.vertices[c];
        longest =
            std::max({longest, (pa - pb).SqrMagnitude(), (pb - pc).SqrMagnitude(), (pc - pa).SqrMagnitude()});
    }
    return std::sqrt(longest);
}

// Returns the cached copy or makes one; null means there is nothing to draw.
GlRenderer::Impl::GpuMesh* GlRenderer::Impl::Upload(const std::shared_ptr<const Mesh>& mesh) {
    auto it = meshes.find(mesh.get());
    if (it != meshes.end()) {
        if (!it->second.source.expired()) return &it->second;
        // Same address, different mesh: the old one died and this one took its place.
        FreeMesh(it->second);
        meshes.erase(it);
    }
    const Mesh& m = *mesh;
    // Comes after the cache lookup on purpose: a mesh released by this renderer's own upload is
    // found there and never gets this far.
    if (m.released()) {
        Log::WarnOnce("Render",
                      "mesh " + m.name +
                          " let go of its arrays after an upload to another renderer; it is not drawn");
        return nullptr;
    }
    if (m.vertices.empty() || m.indices.empty()) return nullptr;
    std::vector<Vertex> verts(m.vertices.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        Vertex& v = verts[i];
        v.px = m.vertices[i].x;
        v.py = m.vertices[i].y;
        v.pz = m.vertices[i].z;
        // Normals, texture coordinates and colours may be missing or shorter than the vertices;
        // the rest get an upward normal, zero coordinates and white.
        Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3::Up();
        v.nx = n.x;
        v.ny = n.y;
        v.nz = n.z;
        Vector2 t = i < m.uv.size() ? m.uv[i] : Vector2{};
        v.u = t.x;
        v.v = t.y;
        v.rgba = i < m.colors.size() ? m.colors[i] : 0xFFFFFFFFu;
    }
    GpuMesh g;
    g.source = mesh;
    gl::GenVertexArrays(1, &g.vao);
    gl::GenBuffers(1, &g.vbo);
    gl::GenBuffers(1, &g.ibo);
    gl::BindVertexArray(g.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * 4), m.indices.data(),
                   GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, px));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, nx));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, u));
    gl::EnableVertexAttribArray(3);
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    gl::VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), (void*)offsetof(Vertex, rgba));
    gl::BindVertexArray(0);
    g.indexCount = GLsizei(m.indices.size());
    // Has to be measured before ReleaseArrays below, since it reads the vertices and indices.
    g.longestEdge = LongestEdge(m);
    // Meshes are built once and never changed (they are shared as const): what the GPU holds is
    // all that is drawn from now on. Made as non-const objects, so the cast is sound.
    if (releaseCopies) const_cast<Mesh&>(m).ReleaseArrays();
    return &(meshes[mesh.get()] = g);
}

} // namespace pf
