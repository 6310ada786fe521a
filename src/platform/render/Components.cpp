#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Halo.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Registry.h"
#include "platform/render/RenderSettings.h"

namespace pf {

using render_detail::Join;
using render_detail::Leave;
using render_detail::Live;

// ---- Mesh ----

uint32_t PackColor(float r, float g, float b, float a) {
    // Red lands in the lowest byte and alpha in the highest, so opaque red packs to 0xFF0000FF.
    // Clamping first keeps an out-of-range channel from spilling into its neighbour; 0.5 rounds to
    // 128.
    auto c = [](float v) { return uint32_t(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return c(r) | (c(g) << 8) | (c(b) << 16) | (c(a) << 24);
}

// Refreshes the stored boxes of the whole mesh and of each section. They are not updated by edits
// to `vertices` or `indices`, so call this again after changing either.
void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 mn = vertices[0], mx = vertices[0];
    for (const auto& v : vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    bounds_.SetMinMax(mn, mx);
    // A mesh without marked sections needs only the whole box.
    if (sections_.empty()) return;
    // Indices added after the last `EndSection` get a section of their own, or they would belong
    // to none. With sections ending at 300 and 360 indices, the new one starts at 300 and holds
    // 60.
    if (uint32_t end = sections_.back().firstIndex + sections_.back().indexCount; end < indices.size())
        sections_.push_back({end, uint32_t(indices.size()) - end, {}});
    for (Section& s : sections_) {
        if (s.firstIndex + s.indexCount > indices.size()) {
            // The indices were cut after the sections were marked: what is left is one piece.
            Log::Warn("Render", "mesh '" + name + "' lost indices its sections held; drawn in one piece");
            sections_.clear();
            return;
        }
        // Starts from the mesh centre so that a section without one usable index still gets a
        // valid box, a single point. The first usable vertex replaces that start instead of
        // growing from it, which would stretch the box towards the centre.
        Vector3 smn = bounds_.center, smx = bounds_.center;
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

// Closes a section over the indices added since the previous one ended, so sections follow each
// other without gaps. With nothing added, no empty section is made. The section's box is only
// filled by `RecalculateBounds`.
void Mesh::EndSection() {
    const uint32_t first = sections_.empty() ? 0 : sections_.back().firstIndex + sections_.back().indexCount;
    if (indices.size() > first) sections_.push_back({first, uint32_t(indices.size()) - first, {}});
}

// Sums the face normals at each vertex and normalises at the end. The cross product's length is
// twice the triangle's area, so large faces weigh more than slivers. Triangles that share a vertex
// index blend smoothly; a hard edge needs separate vertices.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::Zero());
    // The `i + 2` test leaves out an incomplete triangle at the end and can't wrap below zero on
    // an empty list.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left-handed world with counter-clockwise outside faces seen from outside: b-a x c-a
        // points inwards, so flip it.
        Vector3 n = Vector3::Cross(vertices[c] - vertices[a], vertices[b] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) n = n.Normalized();
}

// ---- Material ----

namespace {
// Three property names reach the same base colour, so setting one changes what the others read.
bool IsBase(std::string_view p) { return p == "_BaseColor" || p == "_Color" || p == "_MainColor"; }
bool IsEmission(std::string_view p) { return p == "_EmissionColor"; }
} // namespace

void Material::SetColor(std::string_view property, const Color& c) {
    if (IsBase(property)) {
        baseColor_ = c;
        return;
    }
    if (IsEmission(property)) {
        emission_ = c;
        return;
    }
    for (auto& p : extraColors_)
        if (p.name == property) {
            p.value = c;
            return;
        }
    // A name not seen before is added, which is what makes `HasProperty` true for it afterwards.
    extraColors_.push_back({std::string(property), c});
}

Color Material::GetColor(std::string_view property) const {
    if (IsBase(property)) return baseColor_;
    if (IsEmission(property)) return emission_;
    for (auto& p : extraColors_)
        if (p.name == property) return p.value;
    // An unknown colour is logged and read as black, unlike `GetFloat`, which returns 0 without a
    // word.
    Log::Warn("Render", "material " + name + " has no colour property " + std::string(property));
    return Color::Black();
}

// The built-in names tested first are present on every material; names in the two lists count only
// once a setter has added them.
bool Material::HasProperty(std::string_view property) const {
    if (IsBase(property) || IsEmission(property) || property == "_Smoothness" || property == "_Metallic")
        return true;
    for (auto& p : extraColors_)
        if (p.name == property) return true;
    for (auto& p : floats_)
        if (p.name == property) return true;
    return false;
}

void Material::SetFloat(std::string_view property, float v) {
    // Both names write one field, so the later call wins whichever name it used.
    if (property == "_Smoothness" || property == "_Glossiness") {
        smoothness = v;
        return;
    }
    if (property == "_Metallic") {
        metallic = v;
        return;
    }
    for (auto& p : floats_)
        if (p.name == property) {
            p.value = v;
            return;
        }
    floats_.push_back({std::string(property), v});
}

float Material::GetFloat(std::string_view property) const {
    if (property == "_Smoothness" || property == "_Glossiness") return smoothness;
    if (property == "_Metallic") return metallic;
    for (auto& p : floats_)
        if (p.name == property) return p.value;
    return 0.0f;
}

void Material::EnableKeyword(std::string_view keyword) {
    // The check keeps each keyword in the list once, however often it is enabled.
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}
void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
    for (auto& k : keywords_)
        if (k == keyword) return true;
    return false;
}

// ---- MeshRenderer ----

MeshRenderer::~MeshRenderer() { Leave(this); }

// Picks the mesh for a viewing distance; an empty pointer means draw nothing. With `farDistance`
// 50 and `cullDistance` 200, a distance of 50 still gives `mesh`, 120 gives `farMesh` and 250
// nothing. A limit of 0 or less is switched off. The static empty pointer exists because the
// result is a reference and must outlive the call.
const std::shared_ptr<const Mesh>& MeshRenderer::meshAt(float distance) const {
    static const std::shared_ptr<const Mesh> kNothing;
    if (cullDistance > 0.0f && distance > cullDistance) return kNothing;
    if (farDistance > 0.0f && distance > farDistance) return farMesh ? farMesh : kNothing;
    return mesh;
}

Bounds MeshRenderer::bounds() const {
    GameObject* go = gameObject();
    Vector3 pos = go ? go->position() : Vector3::Zero();
    // Without a mesh or an object the box shrinks to a point, at the object's position or the
    // origin.
    if (!mesh || !go) return Bounds(pos, Vector3::Zero());
    return WorldBounds(Matrix4::TRS(pos, go->rotation(), go->lossyScale()), mesh->bounds());
}

Bounds MeshRenderer::WorldBounds(const Matrix4& world, const Bounds& local) {
    // Box of the transformed box: centre moves with the matrix, extents by its absolute values.
    Vector3 c = world.MultiplyPoint3x4(local.center);
    Vector3 e = local.extents;
    // A box with extents of 1 turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x and
    // z and stays 1 along y. The result always encloses the turned box but may be larger than it.
    Vector3 ext{std::fabs(world.at(0, 0)) * e.x + std::fabs(world.at(0, 1)) * e.y + std::fabs(world.at(0, 2)) * e.z,
                std::fabs(world.at(1, 0)) * e.x + std::fabs(world.at(1, 1)) * e.y + std::fabs(world.at(1, 2)) * e.z,
                std::fabs(world.at(2, 0)) * e.x + std::fabs(world.at(2, 1)) * e.y + std::fabs(world.at(2, 2)) * e.z};
    Bounds b;
    b.center = c;
    b.extents = ext;
    return b;
}

// Being in the live list is what makes the renderer appear in `all()`, so enabling and disabling
// must stay paired.
void MeshRenderer::OnEnable() { Join(this); }
void MeshRenderer::OnDisable() { Leave(this); }
void MeshRenderer::Reflect(Reflector& r) {
    r.Field("castShadows", castShadows);
    r.Field("receiveShadows", receiveShadows);
    r.Field("lightmapIndex", lightmapIndex);
    r.Field("farDistance", farDistance);
    r.Field("cullDistance", cullDistance);
    // The colour goes through a local copy: the reflector may change it, and the last line writes
    // it back into the material.
    Color c = material.color();
    r.Field("color", c);
    material.SetBaseColor(c);
}
const std::vector<MeshRenderer*>& MeshRenderer::all() { return Live<MeshRenderer>(); }

// ---- Camera ----

Camera* Camera::main() {
    auto& l = Live<Camera>();
    for (Camera* c : l)
        if (c->taggedMain) return c;
    // The list is in enabling order, so the front one was enabled first.
    return l.empty() ? nullptr : l.front();
}
const std::vector<Camera*>& Camera::allCameras() { return Live<Camera>(); }

float Camera::aspect() const {
    float w = float(Screen::width()) * rectW, h = float(Screen::height()) * rectH;
    // A viewport without area would divide by zero or give an aspect of 0, so 16:9 stands in.
    return h > 0.0f && w > 0.0f ? w / h : 16.0f / 9.0f;
}

Matrix4 Camera::viewMatrix() const {
    GameObject* go = gameObject();
    if (!go) return Matrix4::Identity();
    return Matrix4::View(go->position(), go->rotation());
}

Matrix4 Camera::projectionMatrix() const {
    // Keeps the near plane above zero and the far plane beyond it, since a perspective matrix
    // breaks down when they meet. Both set to 0 become 0.001 and 0.011.
    float n = std::max(nearClipPlane, 0.001f);
    float f = std::max(farClipPlane, n + 0.01f);
    return Matrix4::Perspective(Mathf::Clamp(fieldOfView, 1.0f, 179.0f), aspect(), n, f);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Matrix4 view = viewMatrix();
    Vector3 v = view.MultiplyPoint3x4(world);
    Vector3 ndc = (projectionMatrix() * view).MultiplyPoint(world);
    float w = float(Screen::width()), h = float(Screen::height());
    // Maps -1..1 to 0..1, then into the viewport rect, then to pixels: the middle of a full
    // 1280x720 view gives 640, 360. The view looks along negative z, so `-v.z` is positive in
    // front of the camera and negative behind it; check it before using x and y.
    return {(rectX + (ndc.x * 0.5f + 0.5f) * rectW) * w, (rectY + (ndc.y * 0.5f + 0.5f) * rectH) * h, -v.z};
}

void Camera::OnEnable() { Join(this); }
void Camera::OnDisable() { Leave(this); }
void Camera::Reflect(Reflector& r) {
    r.Field("fieldOfView", fieldOfView);
    r.Field("nearClipPlane", nearClipPlane);
    r.Field("farClipPlane", farClipPlane);
    r.Field("clearFlags", clearFlags);
    r.Field("backgroundColor", backgroundColor);
    r.Field("depth", depth);
    r.Field("cullingMask", cullingMask);
    r.Field("taggedMain", taggedMain);
}

// ---- Light ----

const std::vector<Light*>& Light::all() { return Live<Light>(); }
void Light::OnEnable() { Join(this); }
void Light::OnDisable() {
    Leave(this);
    // The sun is a plain pointer, so it is cleared here rather than left pointing at a light no
    // longer in use.
    if (RenderSettings::Get().sun == this) RenderSettings::Get().sun = nullptr;
}
SpotCone SpotCone::Of(const Vector3& apex, const Vector3& forward, const Vector3& right, const Vector3& up,
                      float spotAngle) {
    // Encloses the round cone in a four-sided pyramid whose side normals point outwards. At 90
    // degrees `c` and `s` are both 0.707: a point straight ahead gives a negative dot product with
    // each normal, one directly to the right a positive one with the first. The clamp keeps the
    // half angle below 90 degrees, where the planes still form a pyramid.
    const float half = Mathf::Clamp(spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::kDeg2Rad;
    const float c = std::cos(half), s = std::sin(half);
    return {apex, {right * c - forward * s, right * -c - forward * s, up * c - forward * s, up * -c - forward * s}};
}

// True only when the box lies wholly beyond one side plane. False does not prove that it is lit: a
// box near a corner of the pyramid may pass all four tests, and the light's range is not
// considered here.
bool SpotCone::Excludes(const Bounds& box) const {
    const Vector3 toBox = box.center - apex;
    for (const Vector3& n : side) {
        // How far the box reaches towards the plane from its centre.
        const float reach = std::fabs(n.x) * box.extents.x + std::fabs(n.y) * box.extents.y + std::fabs(n.z) * box.extents.z;
        if (Vector3::Dot(n, toBox) > reach) return true;
    }
    return false;
}

void Light::Reflect(Reflector& r) {
    r.Field("type", type);
    r.Field("color", color);
    r.Field("intensity", intensity);
    r.Field("range", range);
    r.Field("spotAngle", spotAngle);
    r.Field("renderMode", renderMode);
    r.Field("cullingMask", cullingMask);
    r.Field("shadows", shadows);
}

// ---- Halo ----

const std::vector<Halo*>& Halo::all() { return Live<Halo>(); }
void Halo::OnEnable() { Join(this); }
void Halo::OnDisable() { Leave(this); }
void Halo::Reflect(Reflector& r) {
    r.Field("color", color);
    r.Field("size", size);
}

// ---- RenderSettings ----

RenderSettings::State& RenderSettings::Get() {
    // Built on first use, so it is ready whichever code asks first.
    static State s;
    return s;
}
// Puts every setting back to its default, the chosen sun included.
void RenderSettings::Reset() { Get() = State{}; }

// Share of fog at distance `d`, from 0 for clear to 1 for fully fogged.
float RenderSettings::FogAmount(float d) {
    const State& s = Get();
    if (!s.fog) return 0.0f;
    switch (s.fogMode) {
    case FogMode::Linear: {
        float span = s.fogEndDistance - s.fogStartDistance;
        // With the end at or before the start there is no ramp to divide by, so fog becomes a step
        // at the end distance.
        if (span <= 0.0f) return d >= s.fogEndDistance ? 1.0f : 0.0f;
        // From 50 to 250, a distance of 100 gives 50 / 200 = 0.25.
        return Mathf::Clamp01((d - s.fogStartDistance) / span);
    }
    case FogMode::Exponential: return 1.0f - std::exp(-s.fogDensity * d);
    case FogMode::ExponentialSquared: {
        float x = s.fogDensity * d;
        return 1.0f - std::exp(-x * x);
    }
    }
    return 0.0f;
}

// The steepest rise of `FogAmount` per unit of distance, over all distances. It must follow any
// change to the formulas there.
float RenderSettings::MaxFogSlope() {
    const State& s = Get();
    if (!s.fog) return 0.0f;
    switch (s.fogMode) {
    case FogMode::Linear: {
        float span = s.fogEndDistance - s.fogStartDistance;
        // A step has no finite slope.
        return span > 0.0f ? 1.0f / span : std::numeric_limits<float>::infinity();
    }
    case FogMode::Exponential: return std::max(s.fogDensity, 0.0f); // steepest at the eye
    // For a density of 0.01 the steepest point lies at about 70.7, with a slope of about 0.0086.
    case FogMode::ExponentialSquared:
        // 1 - exp(-(a d)^2) rises fastest at d = 1 / (a sqrt 2): a sqrt(2 / e) there.
        return std::fabs(s.fogDensity) * 0.85776f;
    }
    return 0.0f;
}

Light* RenderSettings::ResolveSun() {
    State& s = Get();
    auto& lights = Live<Light>();
    // Looks the pointer up in the live list before anything reads through it, so a sun that has
    // left the list is passed over, not dereferenced.
    if (s.sun && std::find(lights.begin(), lights.end(), s.sun) != lights.end()) return s.sun;
    Light* best = nullptr;
    // The strict comparison lets the light enabled earlier win a tie. The choice is returned but
    // not stored, so it follows later changes in intensity; without a directional light the result
    // is null.
    for (Light* l : lights)
        if (l->type == Light::Type::Directional && (!best || l->intensity > best->intensity)) best = l;
    return best;
}

// ---- QualitySettings ----

namespace {
// Tuned for a software renderer on two cores at 1280x720. Low halves the resolution, which pays
// for its upscale (pixels doubled on a software rasteriser), and sees less far: the fog closes
// in to half its distances and what it hides is not drawn, which saves the triangles' own cost,
// most of what is left of its frame. Medium keeps full
// resolution (a 0.75 scene saved less than the upscale cost) and lights per vertex with one light
// per pixel: a night race's headlight beam. A second, the street lamp nearest the camera, lit the
// nearest, widest stretch of screen per pixel for a glow its painted light pool and the vertices
// already give, at an eighth of the frame. The high levels light per pixel and add the shadow
// map, then anti-aliasing. Their per-pixel shading is nine tenths of their frame on a software
// rasteriser: there the scene's resolution follows the frame rate each promises (the interface
// stays sharp), and High filters its shadows with one tap of the map's own bilinear comparison.
const QualitySettings::Level kLevels[QualitySettings::kLevelCount] = {
    {"Low", 0.5f, 0, false, 512, 0, 0.0f, false, 4, 0.0f, 1.0f, 0.5f},
    {"Medium", 1.0f, 0, false, 1024, 1, 0.0f, false, 4, 0.0f, 1.0f, 1.0f},
    {"High", 1.0f, 0, true, 1024, 4, 60.0f, true, 1, 60.0f, 0.5f, 1.0f},
    {"Ultra", 1.0f, 4, true, 2048, 8, 90.0f, true, 4, 30.0f, 0.5f, 1.0f},
};
// An index into `kLevels`, so play starts at Medium. `current()` reads the table unchecked and
// relies on `SetQualityLevel` keeping this in range.
int gQuality = 1;
} // namespace

int QualitySettings::GetQualityLevel() { return gQuality; }
void QualitySettings::SetQualityLevel(int level) {
    if (level < 0 || level >= kLevelCount)
        Log::Warn("Render", "quality level " + std::to_string(level) + " is out of range; clamped");
    gQuality = Mathf::Clamp(level, 0, kLevelCount - 1);
}
const QualitySettings::Level& QualitySettings::current() { return kLevels[gQuality]; }
// Clamps without logging: a negative index gives the first level and one past the end the last.
const QualitySettings::Level& QualitySettings::level(int index) {
    return kLevels[Mathf::Clamp(index, 0, kLevelCount - 1)];
}
std::string QualitySettings::LevelName(int index) { return level(index).name; }

} // namespace pf
