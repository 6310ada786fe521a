#include "platform/render/SkyGrid.h"

#include <algorithm>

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
    for (uint16_t k : {a, b, d, a, d, c}) idx.push_back(k);
}

} // namespace

std::vector<uint16_t> SkyGrid::Indices() {
    std::vector<uint16_t> idx;
    idx.reserve(size_t(kRows) * kIndicesPerRow);
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kCols; ++i) AddCell(i, j, idx);
    return idx;
}

void SkyGrid::IndicesOutside(int firstRow, const std::vector<UiOccluder>& hidden, const UiOccluder& view,
                             std::vector<uint16_t>& out) {
    out.clear();
    const float w = view.x1 - view.x0, h = view.y1 - view.y0;
    for (int j = std::max(firstRow, 0); j < kRows; ++j) {
        // Rows count up from the bottom; window pixels down from the top.
        const float top = view.y0 + (1.0f - RowY(j + 1)) * 0.5f * h, bottom = view.y0 + (1.0f - RowY(j)) * 0.5f * h;
        for (int i = 0; i < kCols; ++i) {
            const float left = view.x0 + w * float(i) / kCols, right = view.x0 + w * float(i + 1) / kCols;
            // A hundredth of a pixel of rounding holds no pixel centre outside the panel.
            constexpr float e = 0.01f;
            bool inside = false;
            for (const UiOccluder& o : hidden)
                inside = inside || (o.x0 <= left + e && right - e <= o.x1 && o.y0 <= top + e && bottom - e <= o.y1);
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
        if (seesSky(-1, y0) || seesSky(1, y0) || seesSky(-1, y1) || seesSky(1, y1)) return std::max(0, row - 1);
    }
    return kRows;
}

} // namespace pf
