#include "platform/render/CoveredTiles.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

// Multiples of `tile` counted from `origin`, rounded inwards: into the rectangle.
int RoundUp(float v, int origin, int tile) {
    return origin + int(std::ceil((v - float(origin)) / float(tile) - 1e-4f)) * tile;
}
int RoundDown(float v, int origin, int tile) {
    return origin + int(std::floor((v - float(origin)) / float(tile) + 1e-4f)) * tile;
}

} // namespace

void CoveredTiles::Build(const PixelRect& view, const std::vector<UiOccluder>& occluders, float scale,
                         int tile, bool tilesFromTop, int targetHeight) {
    Clear();
    if (view.empty() || tile <= 0) return;
    // Tiles counted from the bottom row start at targetHeight, stepping up: the same rounding
    // about an origin that lies tile-aligned below it.
    const int originY = tilesFromTop ? 0 : targetHeight - ((targetHeight + tile - 1) / tile) * tile;
    for (const UiOccluder& o : occluders) {
        PixelRect r{RoundUp(o.x0 * scale, 0, tile), RoundUp(o.y0 * scale, originY, tile),
                    RoundDown(o.x1 * scale, 0, tile), RoundDown(o.y1 * scale, originY, tile)};
        r = {std::max(r.x0, view.x0), std::max(r.y0, view.y0), std::min(r.x1, view.x1),
             std::min(r.y1, view.y1)};
        if (!r.empty()) _covered.push_back(r);
    }
    if (_covered.empty()) return;

    // Bands between the covered rectangles' top and bottom edges; in each, the stretches no
    // rectangle spans. A stretch continues the one above it when their sides agree.
    _edges.clear();
    _edges.push_back(view.y0);
    _edges.push_back(view.y1);
    for (const PixelRect& c : _covered) {
        _edges.push_back(c.y0);
        _edges.push_back(c.y1);
    }
    std::sort(_edges.begin(), _edges.end());
    _edges.erase(std::unique(_edges.begin(), _edges.end()), _edges.end());
    for (size_t b = 0; b + 1 < _edges.size(); ++b) {
        const int ya = _edges[b], yb = _edges[b + 1];
        _spans.clear();
        for (const PixelRect& c : _covered)
            if (c.y0 <= ya && c.y1 >= yb) _spans.push_back({c.x0, c.x1});
        std::sort(_spans.begin(), _spans.end(), [](const Span& a, const Span& c) { return a.x0 < c.x0; });
        auto add = [&](int x0, int x1) {
            for (PixelRect& u : _uncovered)
                if (u.y1 == ya && u.x0 == x0 && u.x1 == x1) {
                    u.y1 = yb;
                    return;
                }
            _uncovered.push_back({x0, ya, x1, yb});
        };
        int x = view.x0;
        for (const Span& s : _spans) {
            if (s.x0 > x) add(x, s.x0);
            x = std::max(x, s.x1);
        }
        if (x < view.x1) add(x, view.x1);
    }
}

bool CoveredTiles::Touches(const PixelRect& box) const {
    for (const PixelRect& c : _covered)
        if (c.Overlaps(box)) return true;
    return false;
}

} // namespace pf
