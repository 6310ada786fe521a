/*
 * Builds each image texel by texel from hashed integer coordinates, so the same size and seed give
 * the same picture again. Rand supplies independent per-texel speckle, while TileNoise blends
 * hashed lattice corners into smooth patches and Fbm layers several scales of it. The Make
 * functions mix the two into a brightness, tint it slightly per channel and let Byte clamp and
 * round the result. The sky gradient uses no noise.
 */
#include "content/textures/GeneratedTextures.h"

#include <cmath>

namespace zx {

using pf::Color;
using pf::Texture;

namespace {

// Unsigned arithmetic wraps on overflow, which the mixing relies on; negative coordinates convert
// cleanly as well.
uint32_t Hash(int x, int y, unsigned seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
float Rand(int x, int y, unsigned seed) {
    return float(Hash(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF);
}

uint8_t Byte(float v) {
    return uint8_t(std::lround(pf::Mathf::Clamp01(v) * 255.0f));
}

// Sum of octaves of tileable noise, 0..1.
float Fbm(int x, int y, int size, int basePeriod, int octaves, unsigned seed) {
    // Dividing by the summed weights keeps the result in 0..1 however many octaves run. Periods
    // double, so they stay whole numbers and each octave still tiles. Octaves finer than one cell
    // per texel are skipped: size 8 with base period 4 uses only periods 4 and 8. If none fits,
    // the result is a neutral 0.5.
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    int period = basePeriod;
    for (int o = 0; o < octaves && period <= size; ++o) {
        sum += TileNoise(x, y, size, period, seed + unsigned(o) * 101u) * amp;
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return norm > 0.0f ? sum / norm : 0.5f;
}

std::shared_ptr<Texture> New(const char* name, int w, int h) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->Resize(w, h);
    return t;
}

} // namespace

float TileNoise(int x, int y, int size, int period, unsigned seed) {
    float cell = float(size) / float(period);
    float fx = float(x) / cell, fy = float(y) / cell;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - float(x0), ty = fy - float(y0);
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    // Wrapping the lattice makes opposite edges match. With size 256 and period 4 a cell is 64
    // texels, so x = 255 lies in cell 3 and its right-hand corner, 4, wraps to 0, the corner where
    // x = 0 starts. The second modulo brings negative indices back into range.
    auto at = [&](int i, int j) {
        return Rand(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

std::shared_ptr<const Texture> MakeAsphaltTexture(int size) {
    auto t = New("Asphalt", size, size);
    t->grain = true;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float n = Fbm(x, y, size, 4, 5, 11u);
            float grain = Rand(x, y, 7u);
            float v = 0.25f + (n - 0.5f) * 0.12f + (grain - 0.5f) * 0.07f;
            if (grain > 0.985f) v += 0.12f; // pale stones in the mix
            if (grain < 0.01f) v -= 0.08f;
            t->SetPixel(x, y, Byte(v), Byte(v * 0.99f), Byte(v * 1.02f));
        }
    return t;
}

std::shared_ptr<const Texture> MakeLanePaintTexture(int size) {
    auto t = New("LanePaint", size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float wear = Fbm(x, y, size, 8, 4, 23u);
            float v = 0.8f + wear * 0.2f - (Rand(x, y, 5u) > 0.93f ? 0.25f : 0.0f);
            t->SetPixel(x, y, Byte(v), Byte(v), Byte(v * 0.97f));
        }
    return t;
}

std::shared_ptr<const Texture> MakeGrassTexture(int size) {
    auto t = New("Grass", size, size);
    t->grain = true;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float patch = Fbm(x, y, size, 4, 3, 31u);
            float blade = Rand(x, y, 3u);
            float g = 0.36f + (patch - 0.5f) * 0.18f + (blade - 0.5f) * 0.1f;
            // Low patch values darken the green but raise the red share from 0.55 towards 0.8, so
            // thin areas look drier as well as darker.
            float r = g * (0.55f + (1.0f - patch) * 0.25f);
            t->SetPixel(x, y, Byte(r), Byte(g), Byte(g * 0.38f));
        }
    return t;
}

std::shared_ptr<const Texture> MakeSkyGradientTexture(const Color& top, const Color& bottom, int height) {
    auto t = New("SkyGradient", 1, height);
    t->repeat = false;
    t->mipmaps = false;
    for (int y = 0; y < height; ++y) {
        float k = float(y) / float(std::max(1, height - 1));
        // The square root moves the blend towards the bottom colour early: a quarter of the way
        // down, the mix is already half.
        Color c = Color::Lerp(top, bottom, std::sqrt(k));
        t->SetPixel(0, y, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    }
    return t;
}

std::shared_ptr<const Texture> MakeCarPaintTexture(int size) {
    auto t = New("CarPaint", size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float flake = Rand(x, y, 41u);
            // The brightest flakes come to more than 1 and rely on Byte to clamp them to white.
            float v = 0.94f + flake * 0.06f + (flake > 0.97f ? 0.06f : 0.0f);
            t->SetPixel(x, y, Byte(v), Byte(v), Byte(v));
        }
    return t;
}

} // namespace zx
