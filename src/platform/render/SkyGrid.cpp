#include "platform/render/SkyGrid.h"

#include <algorithm>

namespace pf {

int SkyGrid::FirstVisibleRow(const Matrix4& invViewProj, const Vector3& camPos) {
    // Seen from the camera, the far plane's points below the horizon form a half-plane of the
    // screen, so a row may show sky only if one of its corners does.
    auto seesSky = [&](float x, float y) {
        Vector3 d = invViewProj.MultiplyPoint(Vector3{x, y, 1.0f}) - camPos;
        return d.y >= -0.02f * d.Magnitude(); // about 1.1 degrees below the horizon
    };
    for (int row = 0; row < kRows; ++row) {
        float y0 = -1.0f + 2.0f * float(row) / kRows, y1 = -1.0f + 2.0f * float(row + 1) / kRows;
        if (seesSky(-1, y0) || seesSky(1, y0) || seesSky(-1, y1) || seesSky(1, y1)) return std::max(0, row - 1);
    }
    return kRows;
}

} // namespace pf
