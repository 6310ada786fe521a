#include "content/meshes/GeneratedMeshes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "content/meshes/MeshBuilder.h"

namespace zx {

using pf::Color;
using pf::Matrix4;
using pf::Mesh;
using pf::Quaternion;
using pf::Vector2;
using pf::Vector3;
namespace Mathf = pf::Mathf;

namespace {

constexpr float kPi = Mathf::kPi;

// A small deterministic generator so scenery looks the same on every run.
struct Lcg {
    uint32_t s;
    explicit Lcg(unsigned seed) : s(seed * 2654435761u + 1u) {}
    float Next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// Flips the triangles from `firstIndex` on whose face points towards `reference(centroid)`, so
// lofted shapes come out with outward faces whatever order their rings were built in.
template <class Ref> void OrientOutward(Mesh& m, size_t firstIndex, Ref reference) {
    for (size_t i = firstIndex; i + 2 < m.indices.size(); i += 3) {
        Vector3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]],
                c = m.vertices[m.indices[i + 2]];
        Vector3 n = Vector3::Cross(c - a, b - a);
        Vector3 centroid = (a + b + c) / 3.0f;
        if (Vector3::Dot(n, centroid - reference(centroid)) < 0.0f)
            std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

// Joins consecutive closed rings of `ringSize` vertices starting at `first`.
void StitchRings(Mesh& m, uint32_t first, int rings, int ringSize) {
    for (int r = 0; r + 1 < rings; ++r)
        for (int j = 0; j < ringSize; ++j) {
            uint32_t a = first + uint32_t(r * ringSize + j);
            uint32_t b = first + uint32_t(r * ringSize + (j + 1) % ringSize);
            uint32_t c = a + uint32_t(ringSize), d = b + uint32_t(ringSize);
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        }
}

// Closes a ring with a fan around its average point (own vertices, so the cap shades flat).
void CapRing(Mesh& m, uint32_t first, int ringSize, uint32_t color) {
    Vector3 centre;
    for (int j = 0; j < ringSize; ++j)
        centre += m.vertices[first + uint32_t(j)];
    centre = centre / float(ringSize);
    uint32_t base = uint32_t(m.vertices.size());
    m.vertices.push_back(centre);
    m.uv.push_back({centre.x, centre.y});
    m.colors.push_back(color);
    for (int j = 0; j < ringSize; ++j) {
        Vector3 p = m.vertices[first + uint32_t(j)];
        m.vertices.push_back(p);
        m.uv.push_back({p.x, p.y});
        m.colors.push_back(color);
    }
    for (int j = 0; j < ringSize; ++j)
        m.indices.insert(m.indices.end(),
                         {base, base + 1 + uint32_t(j), base + 1 + uint32_t((j + 1) % ringSize)});
}

// Appends a rounded-rectangle ring in the plane z = `z`: half-widths at the bottom and top,
// corner radii, three segments per corner.
void RoundedRing(Mesh& m, float z, float hwBottom, float hwTop, float yb, float yt, float rBottom, float rTop,
                 uint32_t color) {
    struct Corner {
        float cx, cy, r, a0;
    };
    rTop = std::min(rTop, std::min(hwTop, (yt - yb) * 0.5f) * 0.95f);
    rBottom = std::min(rBottom, std::min(hwBottom, (yt - yb) * 0.5f) * 0.95f);
    Corner cs[4] = {{hwBottom - rBottom, yb + rBottom, rBottom, -90.0f},
                    {hwTop - rTop, yt - rTop, rTop, 0.0f},
                    {-(hwTop - rTop), yt - rTop, rTop, 90.0f},
                    {-(hwBottom - rBottom), yb + rBottom, rBottom, 180.0f}};
    for (const Corner& c : cs)
        for (int s = 0; s <= 3; ++s) {
            float a = (c.a0 + 30.0f * float(s)) * Mathf::kDeg2Rad;
            Vector3 p{c.cx + std::cos(a) * c.r, c.cy + std::sin(a) * c.r, z};
            m.vertices.push_back(p);
            m.uv.push_back({p.z * 0.5f, p.y * 0.5f + p.x * 0.25f});
            m.colors.push_back(color);
        }
}
constexpr int kRingSize = 16;

struct Section {
    float hw, yb, yt;
};

Section BodySection(const CarBodyStyle& s, float z) {
    float half = s.length * 0.5f;
    float e = std::max(0.0f, std::min(z + half, half - z));
    float k = Mathf::Clamp01(e / s.noseRound);
    float kk = std::sqrt(1.0f - (1.0f - k) * (1.0f - k));
    float tf = s.cabinFront * s.length, tr = s.cabinRear * s.length;
    float yt = s.beltHeight;
    if (z > tf)
        yt -= s.hoodDrop * (z - tf) / std::max(half - tf, 0.1f);
    else if (z < tr)
        yt -= s.deckDrop * (tr - z) / std::max(tr + half, 0.1f);
    yt -= (1.0f - kk) * 0.24f;
    float yb = s.rideHeight + (1.0f - kk) * 0.10f;
    float hw = s.width * 0.5f * (0.86f + 0.14f * kk);
    return {hw, yb, yt};
}

float RoofAt(const CarBodyStyle& s, float z) {
    float zf = s.cabinFront * s.length, zr = s.cabinRear * s.length;
    float belt = BodySection(s, z).yt;
    float up = Mathf::SmoothStep(0.0f, 1.0f, std::min((zf - z) / s.screenRake, (z - zr) / s.rearRake));
    return belt + (s.roofHeight - belt) * Mathf::Clamp01(up);
}

uint32_t Rgb(float r, float g, float b) {
    return pf::PackColor(r, g, b, 1.0f);
}

} // namespace

namespace {
// In CarBody order; what a style leaves out is the sedan's.
constexpr CarBodyStyle kBodyStyles[] = {
    {},
    {.length = 4.4f,
     .width = 1.88f,
     .rideHeight = 0.25f,
     .beltHeight = 0.84f,
     .hoodDrop = 0.12f,
     .cabinFront = 0.10f,
     .cabinRear = -0.24f,
     .roofHeight = 1.22f,
     .roofInset = 0.20f,
     .screenRake = 0.78f,
     .rearRake = 0.85f,
     .wheelRadius = 0.34f,
     .wheelWidth = 0.27f,
     .wheelBase = 2.6f,
     .track = 1.62f},
    {.length = 3.95f,
     .width = 1.74f,
     .beltHeight = 0.98f,
     .deckDrop = 0.0f,
     .cabinFront = 0.12f,
     .cabinRear = -0.44f,
     .roofHeight = 1.50f,
     .rearRake = 0.22f,
     .noseRound = 0.40f,
     .wheelRadius = 0.31f,
     .wheelWidth = 0.21f,
     .wheelBase = 2.45f,
     .track = 1.50f},
    {.length = 4.7f,
     .width = 1.94f,
     .rideHeight = 0.44f,
     .beltHeight = 1.20f,
     .hoodDrop = 0.08f,
     .cabinFront = 0.14f,
     .cabinRear = -0.42f,
     .roofHeight = 1.80f,
     .roofInset = 0.12f,
     .screenRake = 0.5f,
     .rearRake = 0.22f,
     .noseRound = 0.38f,
     .wheelRadius = 0.40f,
     .wheelWidth = 0.28f,
     .wheelBase = 2.82f,
     .track = 1.66f},
};
static_assert(std::size(kBodyStyles) == size_t(CarBody::Suv) + 1, "one style per body");
} // namespace

const CarBodyStyle& BodyStyle(CarBody body) {
    return kBodyStyles[size_t(body)];
}

CarMeshes MakeCar(const CarBodyStyle& s) {
    CarMeshes out;
    const float half = s.length * 0.5f;
    const uint32_t white = Rgb(1, 1, 1);

    // ---- paint: the lower body lofted along z, with a roof panel ----
    auto paint = [&](int sections) {
        Mesh m;
        for (int i = 0; i <= sections; ++i) {
            float u = float(i) / float(sections);
            float z = -half + s.length * (0.5f - 0.5f * std::cos(kPi * u));
            Section sec = BodySection(s, z);
            RoundedRing(m, z, sec.hw, sec.hw * 0.95f, sec.yb, sec.yt, 0.07f, 0.2f, white);
        }
        StitchRings(m, 0, sections + 1, kRingSize);
        CapRing(m, 0, kRingSize, white);
        CapRing(m, uint32_t(sections * kRingSize), kRingSize, white);
        float ymid = (s.rideHeight + s.beltHeight) * 0.5f;
        OrientOutward(m, 0, [&](const Vector3& c) {
            return Vector3{0, ymid, Mathf::Clamp(c.z, -half + 0.6f, half - 0.6f)};
        });
        m.RecalculateNormals();

        MeshBuilder roof;
        roof.mesh() = std::move(m);
        float zf = s.cabinFront * s.length - s.screenRake, zr = s.cabinRear * s.length + s.rearRake;
        float roofHw = BodySection(s, (zf + zr) * 0.5f).hw * 0.97f - 0.02f - s.roofInset;
        roof.Box({0, s.roofHeight + 0.005f, (zf + zr) * 0.5f},
                 {roofHw * 2.0f - 0.02f, 0.05f, zf - zr + 0.1f});
        return roof.Build("CarBody");
    };
    out.body = paint(18);
    out.farBody = paint(6);

    // ---- glass: the cabin, lofted from the rear window to the windscreen ----
    auto glass = [&](int sections) {
        Mesh m;
        float zf = s.cabinFront * s.length + 0.03f, zr = s.cabinRear * s.length - 0.03f;
        uint32_t tint = Rgb(1, 1, 1);
        for (int i = 0; i <= sections; ++i) {
            float z = zr + (zf - zr) * float(i) / float(sections);
            Section sec = BodySection(s, z);
            float hwb = sec.hw * 0.95f - 0.01f;
            float hwt = std::max(hwb - s.roofInset - 0.03f, 0.2f);
            float yb = sec.yt - 0.06f;
            float yt = std::max(RoofAt(s, z), yb + 0.02f);
            RoundedRing(m, z, hwb, hwt, yb, yt, 0.01f, 0.12f, tint);
        }
        StitchRings(m, 0, sections + 1, kRingSize);
        float ymid = (s.beltHeight + s.roofHeight) * 0.5f;
        float zc = (zf + zr) * 0.5f;
        OrientOutward(m, 0, [&](const Vector3& c) {
            return Vector3{0, ymid - 0.3f, zc + (c.z - zc) * 0.5f};
        });
        m.RecalculateNormals();
        m.RecalculateBounds();
        m.name = "CarGlass";
        return std::make_shared<const Mesh>(std::move(m));
    };
    out.glass = glass(10);
    out.farGlass = glass(3);

    // ---- trim: bumpers, grille, plates, skirts, mirrors, wheel arches ----
    {
        MeshBuilder b;
        Section front = BodySection(s, half - 0.15f), rear = BodySection(s, -half + 0.15f);
        b.SetColor(Color(0.07f, 0.07f, 0.08f));
        b.Box({0, front.yb + 0.1f, half - 0.16f}, {front.hw * 2.0f + 0.04f, 0.2f, 0.36f});
        b.Box({0, rear.yb + 0.1f, -half + 0.16f}, {rear.hw * 2.0f + 0.04f, 0.2f, 0.36f});
        b.SetColor(Color(0.03f, 0.03f, 0.035f));
        b.Box({0, front.yb + 0.3f, half - 0.12f}, {s.width * 0.42f, 0.14f, 0.3f});
        Section mid = BodySection(s, 0.0f);
        b.SetColor(Color(0.09f, 0.09f, 0.1f));
        for (float side : {-1.0f, 1.0f}) {
            b.Box({side * (mid.hw - 0.03f), s.rideHeight + 0.06f, 0},
                  {0.1f, 0.12f, s.wheelBase - s.wheelRadius * 2.2f});
            float zm = s.cabinFront * s.length - 0.05f;
            Section ms = BodySection(s, zm);
            b.Box({side * (ms.hw + 0.05f), ms.yt + 0.1f, zm}, {0.16f, 0.11f, 0.2f});
        }
        b.SetColor(Color(0.92f, 0.92f, 0.9f));
        b.Box({0, front.yb + 0.12f, half - 0.0f}, {0.52f, 0.12f, 0.05f});
        b.SetColor(Color(0.95f, 0.82f, 0.2f));
        b.Box({0, rear.yb + 0.3f, -half + 0.02f}, {0.52f, 0.12f, 0.05f});
        // Dark discs behind the tyres read as wheel arches.
        b.SetColor(Color(0.02f, 0.02f, 0.02f));
        for (float zw : {s.wheelBase * 0.5f, -s.wheelBase * 0.5f})
            for (float side : {-1.0f, 1.0f}) {
                Section ws = BodySection(s, zw);
                b.SetTransform(Matrix4::TRS({side * (ws.hw - 0.02f), s.wheelRadius, zw},
                                            Quaternion::Euler(0, 0, side * 90.0f), Vector3::One()));
                b.Cylinder({0, -0.025f, 0}, s.wheelRadius * 1.14f, 0.05f, 10);
            }
        b.ResetTransform();
        out.trim = b.Build("CarTrim");
    }

    // ---- lamps ----
    {
        MeshBuilder b;
        float zh = half - 0.1f;
        Section f = BodySection(s, zh - 0.1f);
        b.SetColor(Color(1.0f, 0.97f, 0.9f));
        for (int i = 0; i < 2; ++i) {
            float side = i == 0 ? -1.0f : 1.0f;
            Vector3 p{side * (f.hw - 0.27f), f.yt - 0.09f, zh};
            b.Box(p, {0.36f, 0.1f, 0.24f});
            out.headlampPositions[i] = p + Vector3{0, 0, 0.12f};
        }
        float zt = -half + 0.1f;
        Section r = BodySection(s, zt + 0.1f);
        b.SetColor(Color(0.85f, 0.04f, 0.03f));
        for (int i = 0; i < 2; ++i) {
            float side = i == 0 ? -1.0f : 1.0f;
            Vector3 p{side * (r.hw - 0.24f), r.yt - 0.09f, zt};
            b.Box(p, {0.4f, 0.1f, 0.24f});
            out.taillampPositions[i] = p - Vector3{0, 0, 0.12f};
        }
        out.lamps = b.Build("CarLamps");
    }

    out.wheel = MakeWheel(s.wheelRadius, s.wheelWidth, 5);
    out.farWheel = MakeFarWheel(s.wheelRadius, s.wheelWidth);
    float wx = s.track * 0.5f, wz = s.wheelBase * 0.5f;
    out.wheelPositions[0] = {-wx, s.wheelRadius, wz};
    out.wheelPositions[1] = {wx, s.wheelRadius, wz};
    out.wheelPositions[2] = {-wx, s.wheelRadius, -wz};
    out.wheelPositions[3] = {wx, s.wheelRadius, -wz};
    return out;
}

namespace {

// The garage's wheel and the race's lean one are the same design: the race's drops what its
// camera, seven metres and more away and mostly behind, never sees (see MakeRaceWheel).
std::shared_ptr<const Mesh> BuildWheel(float radius, float width, int spokes, bool lean) {
    MeshBuilder b;
    // Axle along x: cylinders are built along y, so turn them onto their side.
    Quaternion side = Quaternion::Euler(0, 0, -90.0f);
    auto along = [&](float x) { b.SetTransform(Matrix4::TRS({x, 0, 0}, side, Vector3::One())); };
    const int discSides = lean ? 8 : 10;
    b.SetColor(Color(0.06f, 0.06f, 0.065f));
    along(-width * 0.5f);
    b.Cylinder({0, 0, 0}, radius, width, 12); // the outline stays as round in the race
    b.SetColor(Color(0.72f, 0.73f, 0.76f));
    along(width * 0.5f - 0.02f);
    b.Cylinder({0, 0, 0}, radius * 0.66f, 0.03f, discSides, true);
    b.SetColor(Color(0.16f, 0.16f, 0.17f));
    along(width * 0.5f + 0.005f);
    b.Cylinder({0, 0, 0}, radius * 0.56f, 0.012f, discSides, true);
    b.SetColor(Color(0.8f, 0.81f, 0.84f));
    // A spoke is a box without its ends: the inner one lies in the hub and the outer one against
    // the tyre, where no camera sees them; a third fewer triangles, and a ten-spoke wheel had more
    // of them than the rest of the wheel. Its back stays: a wheel mirrored onto the car's other
    // side shows its back faces (the winding flips with the scale), and there the back is the face.
    const float sx = 0.015f, y0 = radius * 0.02f, y1 = radius * 0.58f, sz = radius * 0.08f;
    for (int i = 0; i < spokes; ++i) {
        float a = 360.0f * float(i) / float(spokes);
        b.SetTransform(
            Matrix4::TRS({width * 0.5f + 0.02f, 0, 0}, Quaternion::Euler(a, 0, 0), Vector3::One()));
        // Counter-clockwise seen from outside, as MeshBuilder::Box lays its faces.
        b.Quad({sx, y0, -sz}, {sx, y0, sz}, {sx, y1, sz}, {sx, y1, -sz});     // face (+x)
        b.Quad({-sx, y0, sz}, {-sx, y0, -sz}, {-sx, y1, -sz}, {-sx, y1, sz}); // back (-x)
        if (lean) continue;
        b.Quad({-sx, y0, -sz}, {sx, y0, -sz}, {sx, y1, -sz}, {-sx, y1, -sz}); // side (-z)
        b.Quad({sx, y0, sz}, {-sx, y0, sz}, {-sx, y1, sz}, {sx, y1, sz});     // side (+z)
    }
    if (lean) return b.Build("RaceWheel");
    along(width * 0.5f);
    b.Cylinder({0, 0, 0}, radius * 0.16f, 0.045f, 6, true);
    return b.Build("Wheel");
}

} // namespace

std::shared_ptr<const Mesh> MakeWheel(float radius, float width, int spokes) {
    return BuildWheel(radius, width, spokes, false);
}

// The race camera sees a wheel from seven metres and more, mostly from behind: the spoke count
// stays (it is the design), but each spoke is its face and back only, the discs inside the tyre
// have fewer sides and the hub goes. A fourteen-spoke design comes to fewer triangles than the
// stock five-spoke wheel.
std::shared_ptr<const Mesh> MakeRaceWheel(float radius, float width, int spokes) {
    return BuildWheel(radius, width, spokes, true);
}

std::shared_ptr<const Mesh> MakeFarWheel(float radius, float width) {
    MeshBuilder b;
    b.SetTransform(Matrix4::TRS({-width * 0.5f, 0, 0}, Quaternion::Euler(0, 0, -90.0f), Vector3::One()));
    b.SetColor(Color(0.06f, 0.06f, 0.065f));
    b.Cylinder({0, 0, 0}, radius, width, 8);
    // The rim as one grey disc, the average of its spokes and the dark gaps between them.
    b.SetTransform(
        Matrix4::TRS({width * 0.5f - 0.02f, 0, 0}, Quaternion::Euler(0, 0, -90.0f), Vector3::One()));
    b.SetColor(Color(0.5f, 0.5f, 0.53f));
    b.Cylinder({0, 0, 0}, radius * 0.66f, 0.03f, 8, true);
    return b.Build("FarWheel");
}

RoadMeshes MakeRoad(int lanes, float laneWidth, float length, float shoulder) {
    RoadMeshes out;
    float halfRoad = lanes * laneWidth * 0.5f + shoulder;
    {
        MeshBuilder b;
        // A grid, not two triangles: vertex-lit lamps need vertices to light. Each row of it is a
        // section, so the rows behind the camera or under the interface are left out, and a light
        // drawn per pixel is worked out only on the few rows it reaches.
        int xs = lanes + 2, zs = std::max(1, int(length / 5.0f));
        Mesh& m = b.mesh();
        for (int j = 0; j <= zs; ++j)
            for (int i = 0; i <= xs; ++i) {
                float x = -halfRoad + 2.0f * halfRoad * float(i) / float(xs),
                      z = length * float(j) / float(zs);
                bool onShoulder = std::fabs(x) > halfRoad - shoulder + 0.01f;
                float shade = onShoulder ? 0.86f : 1.0f;
                b.SetColor(Color(shade, shade, shade));
                b.Vertex({x, 0, z}, Vector3::Up(), {x / 4.0f, z / 4.0f});
            }
        // Patches a shade lighter or darker: where the asphalt's grain is drawn as its mean
        // colour, they still flow past with the speed.
        b.Mottle(0, 0.1f, 0.0f, length);
        uint32_t row = uint32_t(xs + 1);
        for (int j = 0; j < zs; ++j) {
            for (int i = 0; i < xs; ++i) {
                uint32_t a = uint32_t(j) * row + uint32_t(i), c = a + row;
                // Seen from above (x right, z up the screen), a, a+1, c+1, c runs counter-clockwise.
                m.indices.insert(m.indices.end(), {a, a + 1, c + 1, a, c + 1, c});
            }
            b.EndSection();
        }
        // Concrete kerbs hide where the road meets the verge; thin, they are one more section. In
        // short lengths: a long triangle spans too much fog to be fogged per vertex.
        b.SetColor(Color(0.62f, 0.61f, 0.58f));
        const int pieces = PiecesOf(length, kMaxFoggedLength);
        const float piece = length / float(pieces);
        for (float side : {-1.0f, 1.0f})
            for (int i = 0; i < pieces; ++i) {
                b.Box({side * (halfRoad + 0.15f), 0.04f, piece * (float(i) + 0.5f)}, {0.3f, 0.16f, piece},
                      0.5f);
            }
        out.sectionLength = length / float(zs);
        out.asphalt = b.Build("Road");
    }
    {
        MeshBuilder b;
        const float y = 0.025f;
        auto strip = [&](float x, float w, float z0, float z1) {
            b.Quad({x - w * 0.5f, y, z0}, {x + w * 0.5f, y, z0}, {x + w * 0.5f, y, z1},
                   {x - w * 0.5f, y, z1});
        };
        b.SetColor(Color(0.95f, 0.95f, 0.92f));
        float edge = lanes * laneWidth * 0.5f;
        // In the road's sections: the edge lines cut at their ends, each dash in the one it starts in.
        for (float z0 = 0.0f; z0 < length - 1e-3f; z0 += out.sectionLength) {
            const float z1 = std::min(z0 + out.sectionLength, length);
            strip(-edge, 0.2f, z0, z1);
            strip(edge, 0.2f, z0, z1);
            for (int l = 1; l < lanes; ++l) {
                float x = -edge + laneWidth * float(l);
                for (float z = 0; z < length; z += 12.0f)
                    if (z >= z0 && z < z1) strip(x, 0.15f, z, std::min(z + 4.0f, length));
            }
            b.EndSection();
        }
        out.markings = b.Build("RoadMarkings");
    }
    return out;
}

std::shared_ptr<const Mesh> MakeBarrier(float length) {
    MeshBuilder b;
    // The rails in lengths short enough to be fogged per vertex, each with its posts a section:
    // what is behind the camera or the interface is left out a length at a time.
    const int pieces = PiecesOf(length, kMaxFoggedLength);
    const float piece = length / float(pieces);
    float post = 2.0f;
    for (int i = 0; i < pieces; ++i) {
        b.SetColor(Color(0.55f, 0.56f, 0.58f));
        for (; post < length && (post < piece * float(i + 1) || i == pieces - 1); post += 6.0f)
            b.Box({0, 0.36f, post}, {0.1f, 0.72f, 0.1f});
        b.SetColor(Color(0.8f, 0.81f, 0.83f));
        const float z = piece * (float(i) + 0.5f);
        b.Box({-0.1f, 0.56f, z}, {0.06f, 0.1f, piece});
        b.Box({-0.12f, 0.66f, z}, {0.03f, 0.08f, piece});
        b.Box({-0.12f, 0.46f, z}, {0.03f, 0.08f, piece});
        b.EndSection();
    }
    return b.Build("Barrier");
}

LampMeshes MakeLampPost(float height, float reach) {
    LampMeshes out;
    MeshBuilder b;
    b.SetColor(Color(0.42f, 0.44f, 0.47f));
    b.Cylinder({0, 0, 0}, 0.14f, 0.5f, 6);
    b.Cylinder({0, 0.5f, 0}, 0.1f, height - 0.5f, 6, false, 0.065f);
    // The arm leans up slightly as it reaches out over the road.
    float armLen = std::sqrt(reach * reach + 0.09f);
    b.SetTransform(Matrix4::TRS({reach * 0.5f, height - 0.05f, 0},
                                Quaternion::Euler(0, 0, -std::atan2(0.3f, reach) * Mathf::kRad2Deg + 0.0f),
                                Vector3::One()));
    b.Box({0, 0, 0}, {armLen, 0.08f, 0.1f});
    b.ResetTransform();
    b.SetColor(Color(0.3f, 0.31f, 0.33f));
    Vector3 head{reach, height + 0.12f, 0};
    b.Box(head, {0.9f, 0.14f, 0.36f});
    out.pole = b.Build("LampPost");

    MeshBuilder lens;
    lens.SetColor(Color(1.0f, 0.92f, 0.75f));
    lens.Box(head - Vector3{0, 0.09f, 0}, {0.74f, 0.04f, 0.28f});
    out.lens = lens.Build("LampLens");
    out.lensPosition = head - Vector3{0, 0.12f, 0};
    return out;
}

TreeMeshes MakeTrees(float xMin, float xMax, float zMin, float zMax, int count, unsigned seed) {
    MeshBuilder detailed, coarser;
    // Each part goes into both levels, with its coarser side counts in the far one. Both take the
    // same draws, so a tree never moves or changes colour as it switches.
    auto part = [&](const Color& c, auto&& shape) {
        detailed.SetColor(c);
        shape(detailed, false);
        coarser.SetColor(c);
        shape(coarser, true);
    };
    Lcg r(seed);
    // Each tree is a section, in order along z: a headlight beam lights only the trees it
    // reaches, and those in a row that the same lights reach are still drawn at once.
    struct Tree {
        Vector3 p;
        float scale, kind, turn, green;
    };
    std::vector<Tree> trees;
    for (int i = 0; i < count; ++i) {
        Tree t;
        t.p = {r.Range(xMin, xMax), 0, r.Range(zMin, zMax)};
        t.scale = r.Range(0.8f, 1.35f);
        t.kind = r.Next();
        t.turn = r.Range(0, 360);
        t.green = t.kind < 0.45f  ? r.Range(0.75f, 1.0f)
                  : t.kind < 0.8f ? r.Range(0.8f, 1.1f)
                                  : r.Range(0.85f, 1.1f);
        trees.push_back(t);
    }
    std::stable_sort(trees.begin(), trees.end(), [](const Tree& a, const Tree& b) { return a.p.z < b.p.z; });
    for (const Tree& t : trees) {
        const float kind = t.kind, g = t.green;
        Matrix4 pose = Matrix4::TRS(t.p, Quaternion::Euler(0, t.turn, 0), Vector3{t.scale, t.scale, t.scale});
        detailed.SetTransform(pose);
        coarser.SetTransform(pose);
        if (kind < 0.45f) {
            // Conifer: a trunk and stacked cones.
            part(Color(0.32f, 0.22f, 0.14f), [](MeshBuilder& b, bool coarse) {
                b.Cylinder({0, 0, 0}, 0.18f, 1.4f, coarse ? 3 : 5, false);
            });
            for (int k = 0; k < 2; ++k)
                part(Color(0.13f * g, 0.3f * g + 0.04f * float(k), 0.15f * g),
                     [k](MeshBuilder& b, bool coarse) {
                         b.Cylinder({0, 1.1f + 2.0f * float(k), 0}, 1.9f - 0.6f * float(k), 3.0f,
                                    coarse ? 5 : 7, false, 0.05f);
                     });
        } else if (kind < 0.8f) {
            // Broadleaf: a trunk and two overlapping blobs.
            part(Color(0.36f, 0.26f, 0.17f), [](MeshBuilder& b, bool coarse) {
                b.Cylinder({0, 0, 0}, 0.2f, 2.6f, coarse ? 3 : 5, false, 0.14f);
            });
            part(Color(0.26f * g, 0.45f * g, 0.16f * g), [](MeshBuilder& b, bool coarse) {
                b.Ellipsoid({0, 3.6f, 0}, {2.2f, 1.9f, 2.2f}, coarse ? 3 : 4, coarse ? 5 : 6);
            });
            part(Color(0.3f * g, 0.5f * g, 0.18f * g), [](MeshBuilder& b, bool coarse) {
                b.Ellipsoid({0.7f, 4.4f, 0.4f}, {1.4f, 1.3f, 1.4f}, 3, coarse ? 4 : 5);
            });
        } else {
            part(Color(0.24f * g, 0.4f * g, 0.15f * g), [](MeshBuilder& b, bool coarse) {
                b.Ellipsoid({0, 0.4f, 0}, {1.2f, 0.8f, 1.1f}, coarse ? 2 : 3, coarse ? 5 : 6);
            });
        }
        detailed.EndSection();
        coarser.EndSection();
    }
    return {detailed.Build("Trees"), coarser.Build("FarTrees")};
}

std::shared_ptr<const Mesh> MakeHills(float distance, float zMin, float zMax, unsigned seed) {
    MeshBuilder b;
    Lcg r(seed);
    for (float side : {-1.0f, 1.0f})
        for (float z = zMin; z < zMax; z += r.Range(60.0f, 110.0f)) {
            float rad = r.Range(55.0f, 95.0f);
            float g = r.Range(0.85f, 1.05f);
            b.SetColor(Color(0.36f * g, 0.48f * g, 0.3f * g));
            // Only the part above the ground is built; its rim sits a little below it so the
            // facets never lift it off the ground.
            b.Ellipsoid({side * (distance + r.Range(0.0f, 60.0f)), -rad * 0.62f, z},
                        {rad, rad * 0.85f, rad * 0.9f}, 2, 8, -3.0f);
            b.EndSection(); // a hill at a time, for culling
        }
    return b.Build("Hills");
}

BuildingMeshes MakeBuildings(float x, float zMin, float zMax, unsigned seed) {
    BuildingMeshes out;
    MeshBuilder walls, windows;
    Lcg r(seed);
    for (float z = zMin; z < zMax;) {
        float w = r.Range(14.0f, 26.0f), d = r.Range(12.0f, 20.0f), h = r.Range(12.0f, 42.0f);
        float tone = r.Range(0.55f, 0.85f);
        walls.SetColor(Color(tone, tone * r.Range(0.93f, 1.0f), tone * r.Range(0.88f, 1.0f)));
        Vector3 c{x + (x > 0 ? d * 0.5f : -d * 0.5f), h * 0.5f, z + w * 0.5f};
        walls.Box(c, {d, h, w}, 0.25f);
        walls.SetColor(Color(tone * 0.7f, tone * 0.7f, tone * 0.72f));
        walls.Box(c + Vector3{0, h * 0.5f + 0.4f, 0}, {d * 0.9f, 0.8f, w * 0.9f});
        // Window bands on the face towards the road.
        float face = x > 0 ? c.x - d * 0.5f - 0.03f : c.x + d * 0.5f + 0.03f;
        for (float y = 3.0f; y < h - 2.0f; y += 3.2f)
            // One band per floor (a few per building lit) keeps the far skyline cheap.
            for (float wz = z + 1.0f; wz < z + w - 3.0f; wz += w * 0.5f - 1.0f) {
                float lit = r.Next();
                windows.SetColor(lit > 0.35f ? Color(1.0f, 0.85f, 0.55f) : Color(0.25f, 0.3f, 0.38f));
                float len = w * 0.5f - 2.0f;
                Vector3 a{face, y, wz}, bb{face, y, wz + len}, cc{face, y + 1.6f, wz + len},
                    dd{face, y + 1.6f, wz};
                if (x > 0)
                    windows.Quad(bb, a, dd, cc);
                else
                    windows.Quad(a, bb, cc, dd);
            }
        // A building at a time, for culling.
        walls.EndSection();
        windows.EndSection();
        z += w + r.Range(4.0f, 14.0f);
    }
    out.walls = walls.Build("Buildings");
    out.windows = windows.Build("BuildingWindows");
    return out;
}

std::shared_ptr<const Mesh> MakeSignGantry(float span, float height) {
    MeshBuilder b;
    b.SetColor(Color(0.5f, 0.52f, 0.55f));
    for (float side : {-1.0f, 1.0f})
        b.Cylinder({side * span * 0.5f, 0, 0}, 0.2f, height + 0.6f, 10);
    b.Box({0, height + 0.3f, 0}, {span + 0.4f, 0.35f, 0.35f});
    b.SetColor(Color(0.05f, 0.36f, 0.2f));
    for (float side : {-1.0f, 1.0f}) {
        Vector3 c{side * span * 0.22f, height - 0.9f, -0.25f};
        b.Box(c, {span * 0.36f, 2.2f, 0.12f});
        // Lettering and an arrow as white bars on the face towards oncoming drivers.
        b.SetColor(Color(0.95f, 0.95f, 0.95f));
        b.Box(c + Vector3{-span * 0.05f, 0.55f, -0.07f}, {span * 0.2f, 0.28f, 0.02f});
        b.Box(c + Vector3{-span * 0.08f, 0.05f, -0.07f}, {span * 0.14f, 0.22f, 0.02f});
        b.Box(c + Vector3{span * 0.12f, -0.45f, -0.07f}, {0.14f, 0.7f, 0.02f});
        b.Box(c + Vector3{span * 0.12f, -0.02f, -0.07f}, {0.5f, 0.14f, 0.02f});
        b.SetColor(Color(0.05f, 0.36f, 0.2f));
    }
    return b.Build("SignGantry");
}

namespace {

// A rectangle of ground at y = 0 from (ax, az) to (bx, bz), its uvs in 8 m tiles from the origin
// so that the texture runs on across the rectangles of one ground.
void AddGroundRect(MeshBuilder& b, float ax, float az, float bx, float bz) {
    auto corner = [&](float x, float z) { return b.Vertex({x, 0, z}, Vector3::Up(), {x / 8.0f, z / 8.0f}); };
    const uint32_t i0 = corner(ax, az), i1 = corner(bx, az), i2 = corner(bx, bz), i3 = corner(ax, bz);
    b.Triangle(i0, i1, i2);
    b.Triangle(i0, i2, i3);
}

} // namespace

std::shared_ptr<const Mesh> MakeGround(float size) {
    MeshBuilder b;
    const float h = size * 0.5f;
    AddGroundRect(b, -h, -h, h, h);
    return b.Build("Ground");
}

std::shared_ptr<const Mesh> MakeGroundAroundRoad(float size, float roadHalfWidth, float roadZ0,
                                                 float roadZ1) {
    MeshBuilder b;
    const float h = size * 0.5f, x0 = -roadHalfWidth, x1 = roadHalfWidth;
    const float z0 = std::clamp(roadZ0, -h, h), z1 = std::clamp(roadZ1, z0, h);
    AddGroundRect(b, -h, -h, x0, h); // verges
    AddGroundRect(b, x1, -h, h, h);
    if (z0 > -h) AddGroundRect(b, x0, -h, x1, z0); // before and beyond the road
    if (z1 < h) AddGroundRect(b, x0, z1, x1, h);
    return b.Build("Ground");
}

std::shared_ptr<const Mesh> MakeCube() {
    MeshBuilder b;
    b.Box({0, 0, 0}, {1, 1, 1});
    return b.Build("Cube");
}

} // namespace zx
