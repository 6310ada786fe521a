#include "platform/render/SkyGrid.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace pf {

std::vector<float> SkyGrid::Corners() {
    std::vector<float> xy;
    xy.reserve(size_t(kCols + 1) * (kRows + 1) * 2);
    for (int j = 0; j <= kRows; ++j)
        for (int i = 0; i <= kCols; ++i) {
            xy.push_back(-1.0f + 2.0f * float(i) / kCols);
            xy.push_back(RowY(j));
        }
    return xy;
}

namespace {

void AddCell(int i, int j, std::vector<uint16_t>& idx) {
    constexpr int kStride = SkyGrid::kCols + 1;
    auto a = uint16_t(j * kStride + i), b = uint16_t(a + 1), c = uint16_t(a + kStride), d = uint16_t(c + 1);
    for (uint16_t k : {a, b, d, a, d, c})
        idx.push_back(k);
}

} // namespace

std::vector<uint16_t> SkyGrid::Indices() {
    std::vector<uint16_t> idx;
    idx.reserve(size_t(kRows) * kIndicesPerRow);
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kCols; ++i)
            AddCell(i, j, idx);
    return idx;
}

void SkyGrid::IndicesOutside(int firstRow, const std::vector<UiOccluder>& hidden, const UiOccluder& view,
                             std::vector<uint16_t>& out) {
    out.clear();
    const float w = view.x1 - view.x0, h = view.y1 - view.y0;
    for (int j = std::max(firstRow, 0); j < kRows; ++j) {
        // Rows count up from the bottom; window pixels down from the top.
        const float top = view.y0 + (1.0f - RowY(j + 1)) * 0.5f * h,
                    bottom = view.y0 + (1.0f - RowY(j)) * 0.5f * h;
        for (int i = 0; i < kCols; ++i) {
            const float left = view.x0 + w * float(i) / kCols, right = view.x0 + w * float(i + 1) / kCols;
            // A hundredth of a pixel of rounding holds no pixel centre outside the panel.
            constexpr float e = 0.01f;
            bool inside = false;
            for (const UiOccluder& o : hidden)
                inside = inside ||
                         (o.x0 <= left + e && right - e <= o.x1 && o.y0 <= top + e && bottom - e <= o.y1);
            if (!inside) AddCell(i, j, out);
        }
    }
}

int SkyGrid::FirstVisibleRow(const Matrix4& invViewProj, const Vector3& camPos) {
    // Seen from the camera, the far plane's points below the horizon form a half-plane of the
    // screen, so a row may show sky only if one of its corners does.
    auto seesSky = [&](float x, float y) {
        Vector3 d = invViewProj.MultiplyPoint(Vector3{x, y, 1.0f}) - camPos;
        return d.y >= -0.02f * d.Magnitude(); // about 1.1 degrees below the horizon
    };
    for (int row = 0; row < kRows; ++row) {
        const float y0 = RowY(row), y1 = RowY(row + 1);
        if (seesSky(-1, y0) || seesSky(1, y0) || seesSky(-1, y1) || seesSky(1, y1))
            return std::max(0, row - 1);
    }
    return kRows;
}

namespace {

float Fract(float v) {
    return v - std::floor(v);
}

float StarHash(float x, float y, float z) {
    x = Fract(x * 0.3183099f + 0.1f) * 17.0f;
    y = Fract(y * 0.3183099f + 0.1f) * 17.0f;
    z = Fract(z * 0.3183099f + 0.1f) * 17.0f;
    return Fract(x * y * z * (x + y + z));
}

// GLSL's smoothstep: 0 below a, 1 above b, a smooth edge between.
float SmoothEdge(float a, float b, float v) {
    return Mathf::SmoothStep(0.0f, 1.0f, Mathf::InverseLerp(a, b, v));
}

} // namespace

std::vector<float> SkyGrid::Stars() {
    // Every cell of the lattice the sphere of radius kStarCells passes through above the
    // horizon: per column of cells, the heights where the sphere crosses it.
    constexpr float R = float(kStarCells);
    std::vector<float> out;
    for (int ix = -kStarCells - 1; ix <= kStarCells; ++ix)
        for (int iz = -kStarCells - 1; iz <= kStarCells; ++iz) {
            auto nearest = [](int i) { return i > 0 ? float(i) : i + 1 < 0 ? float(-(i + 1)) : 0.0f; };
            auto farthest = [](int i) { return std::max(std::fabs(float(i)), std::fabs(float(i + 1))); };
            const float near2 = nearest(ix) * nearest(ix) + nearest(iz) * nearest(iz);
            const float far2 = farthest(ix) * farthest(ix) + farthest(iz) * farthest(iz);
            if (near2 > R * R) continue;
            const int y0 = int(std::floor(std::sqrt(std::max(0.0f, R * R - far2))));
            const int y1 = int(std::floor(std::sqrt(R * R - near2)));
            for (int iy = std::max(y0, 0); iy <= y1; ++iy) {
                const float n = StarHash(float(ix), float(iy), float(iz));
                const float bright = SmoothEdge(0.9965f, 1.0f, n);
                if (bright <= 0.0f) continue;
                const Vector3 d = Vector3{float(ix) + 0.5f, float(iy) + 0.5f, float(iz) + 0.5f}.Normalized();
                const float star = bright * SmoothEdge(0.02f, 0.3f, d.y);
                if (star < 1.0f / 512.0f) continue; // too faint to change a pixel
                out.insert(out.end(), {d.x, d.y, d.z, star});
            }
        }
    return out;
}

} // namespace pf
