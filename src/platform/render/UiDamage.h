#pragma once
#include <cstdint>
#include <vector>

namespace pf {

struct UiDrawList;
struct UiDrawCommand;

/// Which parts of the interface changed since the last frame. The renderer keeps the interface in
/// a layer of its own and redraws it only there: most of a screen's text and panels stay put from
/// one frame to the next, and on a software rasteriser drawing them is a good part of the frame.
///
/// The screen is cut into square tiles. Each tile gets a hash of every triangle that may touch it
/// (its vertices, texture and texture version, clip and blending), in drawing order; a tile whose
/// hash differs from the last frame's is damaged.
class UiDamage {
public:
    static constexpr int kTilePixels = 32;
    /// Beyond this many damaged rectangles, their common bounds are redrawn in one go instead.
    static constexpr int kMaxDamageRects = 24;

    /// Whole pixels from the top left of the drawable, max exclusive.
    struct PixelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        bool Overlaps(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };

    /// The pixels within `within` that command `c`'s clip lets through (all of them without a
    /// clip, none for a clip of no area).
    static PixelRect ClipOf(const UiDrawCommand& c, const PixelRect& within);

    /// Compares this frame's list with the last one's. Call once a frame, after the list is filled.
    /// Allocation-free once the drawable size has been seen.
    ///
    /// `screenAge` is how many frames ago the picture now in the drawable was finished, as the
    /// window system keeps it across presenting; 0 when that is unknown, or when this frame's
    /// scene may draw over the interface's opaque parts (it then has to lay all of them again).
    void Update(const UiDrawList& list, int width, int height, int screenAge = 0);
    /// Forgets the last frame: the next Update damages the whole drawable (layer lost, interface
    /// hidden for a while).
    void Invalidate() { _valid = false; }

    /// Where the layer must be cleared and drawn again this frame.
    const std::vector<PixelRect>& damaged() const { return _damaged; }
    /// Where the layer has interface pixels that may be translucent: blended over the scene. Cut
    /// to the bounds of what each tile holds, so a panel's edge costs only its own width.
    const std::vector<PixelRect>& blended() const { return _blended; }
    /// Where the layer is wholly opaque (inside the list's occluders): copied over the scene.
    const std::vector<PixelRect>& opaque() const { return _opaque; }
    /// The part of opaque() the drawable does not already show as it is now: what this frame has
    /// to copy. The rest was laid in an earlier frame that the drawable still holds, and the scene
    /// is kept off it by the occluders.
    const std::vector<PixelRect>& opaqueToCopy() const { return _opaqueToCopy; }
    /// Everything outside opaque(): where a scene drawn elsewhere and copied in has to be laid.
    /// Inside opaque() it would only be covered again, or overwrite panels laid in an earlier frame.
    /// Collected on asking (after Update), as only such a scene needs it.
    const std::vector<PixelRect>& CollectSceneShows() {
        Collect(TileSet::SceneShows, _sceneShows);
        return _sceneShows;
    }
    /// Per command of the list, the pixels its triangles may touch (empty when none).
    const std::vector<PixelRect>& commandBounds() const { return _commandBounds; }
    /// Pixels in the damaged rectangles: what this frame redraws.
    int64_t damagedPixels() const { return Area(_damaged); }
    /// Pixels in a set of rectangles that do not overlap (any of the sets above).
    static int64_t Area(const std::vector<PixelRect>& rects);

private:
    enum class TileSet { Damaged, Blended, Opaque, OpaqueToCopy, SceneShows };
    void Collect(TileSet which, std::vector<PixelRect>& out) const;
    bool InSet(TileSet which, int index) const;
    /// The pixels of tile (tx, ty) that `which` lays: the whole tile, or for blending the bounds of
    /// what touches it.
    PixelRect TileRect(TileSet which, int tx, int ty) const;

    int _width = 0, _height = 0, _cols = 0, _rows = 0;
    bool _valid = false;
    std::vector<uint64_t> _hash, _lastHash;
    std::vector<uint8_t> _opaqueTile;
    /// Per tile, how many frames in a row, up to the last one, finished with the tile's pixels
    /// showing exactly what the layer holds there now (counted for opaque tiles only).
    std::vector<uint32_t> _shownFrames;
    std::vector<uint8_t> _copyTile;
    std::vector<PixelRect> _touched; ///< per tile, the bounds of the triangles that touch it
    std::vector<PixelRect> _damaged, _blended, _opaque, _opaqueToCopy, _sceneShows, _commandBounds;
};

} // namespace pf
