#pragma once
#include <vector>

#include "platform/render/UiDamage.h"
#include "platform/ui/UiDrawList.h"

namespace pf {

/// The rasteriser's tiles that the interface's opaque panels cover wholly, and the rectangles of a
/// camera's view they leave uncovered.
///
/// The panels are written to depth at the near plane before the scene, so nothing behind them
/// shows. A software rasteriser still bins each triangle into every tile its box touches and, in
/// a covered tile, fails the depth test block after block. An object of few triangles that
/// reaches into covered tiles (the ground, a stretch of road, a hill) is cheaper drawn once per
/// uncovered rectangle it overlaps, scissored to it: its triangles then never reach the covered
/// tiles.
class CoveredTiles {
public:
    using PixelRect = UiDamage::PixelRect;

    /// `view`: the camera's rectangle in the target; `occluders`: the panels, scaled by
    /// `scale` into target pixels (both from the top left). `tile`: the rasteriser's tile size;
    /// its tiles start at the target's top row when `tilesFromTop`, else at its bottom row of
    /// `targetHeight`. Allocation-free once the vectors have grown.
    void Build(const PixelRect& view, const std::vector<UiOccluder>& occluders, float scale, int tile,
               bool tilesFromTop, int targetHeight);

    /// Wholly covered tiles, merged into rectangles inside the view (may overlap one another).
    const std::vector<PixelRect>& covered() const { return _covered; }
    /// The rest of the view in disjoint rectangles; empty when nothing is covered.
    const std::vector<PixelRect>& uncovered() const { return _uncovered; }
    /// Whether `box` reaches into a covered tile.
    bool Touches(const PixelRect& box) const;
    /// Whether any tile is covered: whether anything is to be drawn around.
    bool any() const { return !_uncovered.empty(); }
    /// Nothing covered, as for a camera the panels do not occlude.
    void Clear() {
        _covered.clear();
        _uncovered.clear();
    }

private:
    std::vector<PixelRect> _covered, _uncovered;
    std::vector<int> _edges;
    struct Span {
        int x0, x1;
    };
    std::vector<Span> _spans; ///< one band's covered stretches
};

} // namespace pf
