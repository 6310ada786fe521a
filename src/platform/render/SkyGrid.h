#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Matrix4.h"
#include "platform/math/Vector3.h"
#include "platform/ui/UiDrawList.h"

namespace pf {

/// The sky is drawn as a grid over the screen at the far plane, after the opaque scene, so the
/// depth test keeps it to the pixels nothing else covers. Its rows run from the bottom of the
/// screen up.
struct SkyGrid {
    /// Cells of 80 x 40 px at 720p: fine enough that the per-vertex gradient reads as smooth,
    /// coarse enough that the vertices cost nothing, and rows low enough to stop close below the
    /// horizon.
    static constexpr int kCols = 16;
    static constexpr int kRows = 18;
    static constexpr int kIndicesPerRow = kCols * 6;

    /// Height of the bottom edge of `row` in normalised device coordinates (`kRows`: the top).
    static constexpr float RowY(int row) { return -1.0f + 2.0f * float(row) / float(kRows); }
    /// The grid's corners (x, y pairs in normalised device coordinates) and its triangles, row by
    /// row from the bottom: leaving out the first rows is leaving out a prefix of the indices.
    static std::vector<float> Corners();
    static std::vector<uint16_t> Indices();

    /// The lowest row that must be drawn when the ground hides everything more than a little
    /// below the horizon (`RenderSettings::State::groundHidesLowerSky`): the lowest row with a
    /// corner looking less than about a degree below the horizon, and one row more for the strip
    /// where the ground ends far away. 0 draws the whole grid; `kRows` none of it (the camera
    /// looks down into the ground). `invViewProj` maps normalised device coordinates to the world.
    static int FirstVisibleRow(const Matrix4& invViewProj, const Vector3& camPos);

    /// The triangles of the rows from `firstRow` up, into `out` (cleared first), without the cells
    /// that lie wholly inside one of `hidden`: the interface's opaque panels, written to depth
    /// before the scene, behind which the sky would only fail the depth test. `view` is the
    /// camera's rectangle; all of them in window pixels from the top left.
    static void IndicesOutside(int firstRow, const std::vector<UiOccluder>& hidden, const UiOccluder& view,
                               std::vector<uint16_t>& out);

    /// The night's stars, drawn as points over the sky: fixed in the world, in the upper sky,
    /// fading out towards the horizon. Four floats each: a unit direction and a brightness in
    /// (0, 1]. The sky is split into cells of `1 / kStarCells` of a radian; a hash of the cell
    /// decides whether it holds a star and how bright.
    static constexpr int kStarCells = 260;
    static std::vector<float> Stars();
};

} // namespace pf
