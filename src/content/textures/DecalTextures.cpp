#include "content/textures/DecalTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace zx {

namespace {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};
constexpr Rgba kClear{};
constexpr Rgba Solid(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

// Artwork is drawn in a frame x 0..3 (front of the car at 3), y 0..1 (up).
using Art = std::function<Rgba(float x, float y)>;

constexpr int kWidth = 192, kHeight = 64;

std::shared_ptr<const pf::Texture> Render(const char* name, const Art& art) {
    auto t = std::make_shared<pf::Texture>();
    t->name = name;
    t->repeat = false;
    // No mip chain: a door seen from the chase camera or in the garage shows its 192 texels about
    // one to one. The garage's studio has no other mipmapped texture, and making the first chain
    // there raised the menus' peak memory by some 2 MB on a software rasteriser, for two small
    // images. Without one the panel is also filtered there close up, not drawn in nearest texels.
    t->mipmaps = false;
    t->Resize(kWidth, kHeight);
    // 3 x 3 samples a texel: edges stay smooth where the door fills a phone screen.
    constexpr int kSub = 3;
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const float x = (float(px) + (float(sx) + 0.5f) / kSub) / kWidth * 3.0f;
                    const float y = (float(py) + (float(sy) + 0.5f) / kSub) / kHeight;
                    const Rgba c = art(x, y);
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            const float n = float(kSub * kSub);
            // Straight alpha: the colour of what is covered, not darkened by what is not.
            const float cover = a / n;
            auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
            if (a > 0.0f)
                t->SetPixel(px, py, byte(r / a), byte(g / a), byte(b / a), byte(cover));
            else
                t->SetPixel(px, py, 255, 255, 255, 0);
        }
    return t;
}

// Even-odd test against a closed polygon.
bool Inside(float x, float y, const float (*pts)[2], int n) {
    bool in = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const float xi = pts[i][0], yi = pts[i][1], xj = pts[j][0], yj = pts[j][1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

bool Star(float x, float y, float cx, float cy, float r) {
    float pts[10][2];
    for (int i = 0; i < 10; ++i) {
        const float ang = 3.14159265f * 0.5f + float(i) * 3.14159265f / 5.0f;
        const float rr = i % 2 == 0 ? r : r * 0.42f;
        pts[i][0] = cx + std::cos(ang) * rr;
        pts[i][1] = cy + std::sin(ang) * rr;
    }
    return Inside(x, y, pts, 10);
}

float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float dx = x - (ax + vx * t), dy = y - (ay + vy * t);
    return std::sqrt(dx * dx + dy * dy);
}

Rgba Stripes(float x, float y) {
    (void)x;
    for (float c : {0.38f, 0.62f}) {
        const float d = std::fabs(y - c);
        if (d < 0.075f) return Solid(0.97f, 0.97f, 0.97f);
        if (d < 0.095f) return Solid(0.05f, 0.05f, 0.06f);
    }
    return kClear;
}

Rgba Flames(float x, float y) {
    // Tongues licking back from the front wheel arch, yellow at the root, red at the tips.
    const struct {
        float y, length, width;
    } tongues[] = {{0.30f, 2.4f, 0.13f}, {0.50f, 2.9f, 0.16f}, {0.70f, 2.2f, 0.12f}};
    for (const auto& t : tongues) {
        const float along = 3.0f - x; // 0 at the front
        if (along > t.length) continue;
        const float k = along / t.length;
        const float centre = t.y + 0.06f * std::sin(along * 4.0f + t.y * 9.0f) * k;
        const float half = t.width * (1.0f - k * k);
        if (std::fabs(y - centre) < half) {
            const float heat = 1.0f - k;
            return Solid(1.0f, 0.25f + 0.65f * heat, 0.05f + 0.2f * heat * heat);
        }
    }
    return kClear;
}

Rgba Number(float x, float y) {
    const float cx = 1.5f, cy = 0.5f, dx = x - cx, dy = y - cy;
    const float r = std::sqrt(dx * dx + dy * dy);
    if (r > 0.46f) return kClear;
    if (r > 0.40f) return Solid(0.05f, 0.05f, 0.06f);
    // An eight: it reads the same on the left door, where the artwork runs mirrored so that its
    // front end stays at the front of the car.
    for (float oy : {0.12f, -0.12f}) {
        const float ex = (x - cx) / (oy > 0 ? 0.12f : 0.145f),
                    ey = (y - cy - oy) / (oy > 0 ? 0.105f : 0.125f);
        const float e = std::sqrt(ex * ex + ey * ey);
        if (e > 0.55f && e < 1.0f) return Solid(0.05f, 0.05f, 0.06f);
    }
    return Solid(0.97f, 0.97f, 0.97f);
}

Rgba Checker(float x, float y) {
    if (y < 0.3f || y > 0.7f) return kClear;
    const int i = int(std::floor(x / 0.1f)), j = int(std::floor((y - 0.3f) / 0.1f));
    // The band fades out in a ragged end towards the rear.
    if (x < 0.6f && ((i + j) % 3 != 0)) return kClear;
    return (i + j) % 2 == 0 ? Solid(0.97f, 0.97f, 0.97f) : Solid(0.05f, 0.05f, 0.06f);
}

Rgba Bolt(float x, float y) {
    static const float pts[][2] = {{2.75f, 0.78f}, {1.55f, 0.52f}, {1.75f, 0.44f}, {0.25f, 0.18f},
                                   {1.25f, 0.46f}, {1.05f, 0.54f}, {2.15f, 0.86f}};
    if (Inside(x, y, pts, 7)) return Solid(1.0f, 0.86f, 0.1f);
    for (int i = 0; i < 7; ++i) {
        const auto& a = pts[i];
        const auto& b = pts[(i + 1) % 7];
        if (SegmentDistance(x, y, a[0], a[1], b[0], b[1]) < 0.03f) return Solid(0.05f, 0.05f, 0.06f);
    }
    return kClear;
}

Rgba Stars(float x, float y) {
    const float stars[][3] = {
        {2.4f, 0.55f, 0.3f}, {1.6f, 0.4f, 0.2f}, {1.0f, 0.62f, 0.14f}, {0.55f, 0.38f, 0.09f}};
    for (const auto& s : stars)
        if (Star(x, y, s[0], s[1], s[2])) return Solid(0.97f, 0.97f, 0.97f);
    return kClear;
}

Rgba Splash(float x, float y) {
    const float blobs[][3] = {{1.8f, 0.5f, 0.32f},   {2.3f, 0.7f, 0.14f},  {1.25f, 0.35f, 0.16f},
                              {0.85f, 0.62f, 0.09f}, {2.55f, 0.3f, 0.08f}, {0.55f, 0.42f, 0.06f},
                              {2.15f, 0.18f, 0.06f}};
    for (const auto& b : blobs) {
        const float dx = x - b[0], dy = y - b[1];
        // A wobbly rim, so the blots read as thrown paint.
        const float wobble = 1.0f + 0.12f * std::sin(std::atan2(dy, dx) * 7.0f + b[0] * 5.0f);
        if (dx * dx + dy * dy < b[2] * b[2] * wobble * wobble) return Solid(0.95f, 0.15f, 0.6f);
    }
    return kClear;
}

Rgba Chevrons(float x, float y) {
    for (float tip : {2.8f, 2.2f, 1.6f}) {
        const float d = tip - x - std::fabs(y - 0.5f) * 0.9f; // distance behind the tip along a chevron arm
        if (d > 0.0f && d < 0.22f && std::fabs(y - 0.5f) < 0.38f) return Solid(1.0f, 0.8f, 0.05f);
    }
    return kClear;
}

} // namespace

namespace {

struct Decal {
    const char* name;
    Rgba (*art)(float x, float y);
};
constexpr std::array<Decal, kDecalCount> kDecals = {{
    {"DecalStripes", Stripes},
    {"DecalFlames", Flames},
    {"DecalNumber", Number},
    {"DecalChecker", Checker},
    {"DecalBolt", Bolt},
    {"DecalStars", Stars},
    {"DecalSplash", Splash},
    {"DecalChevrons", Chevrons},
}};

} // namespace

const char* DecalName(int index) {
    return index >= 0 && index < kDecalCount ? kDecals[size_t(index)].name : "";
}

std::shared_ptr<const pf::Texture> DecalTexture(int index) {
    if (index < 0 || index >= kDecalCount) return nullptr;
    static std::array<std::weak_ptr<const pf::Texture>, kDecalCount> made;
    std::shared_ptr<const pf::Texture> tex = made[size_t(index)].lock();
    if (!tex) {
        tex = Render(kDecals[size_t(index)].name, kDecals[size_t(index)].art);
        made[size_t(index)] = tex;
    }
    return tex;
}

} // namespace zx
