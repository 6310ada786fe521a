#pragma once
#include <cstdint>
#include <vector>

namespace pf {

/// A CPU-side RGBA8 image the renderer uploads as a texture (glyph atlas, generated icons).
/// Bump `version` after changing pixels so the renderer re-uploads it.
struct UiImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; ///< width * height * 4 bytes, straight (not premultiplied) alpha
    uint32_t version = 0;
};

struct UiVertex {
    float x, y;    ///< pixels, origin at the top left of the window's drawable area
    float u, v;
    uint32_t rgba; ///< 0xAABBGGRR (byte order R, G, B, A in memory)
};

/// A run of indexed triangles that share a texture (nullptr: plain colour) and a clip rectangle.
struct UiDrawCommand {
    const UiImage* texture = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    float clipX = 0, clipY = 0, clipW = -1, clipH = -1; ///< clipW < 0: no clipping
    bool blend = true; ///< false: every pixel of the run is opaque, so it is written without blending
};

/// A screen rectangle in pixels (top-left origin) that the interface covers with opaque pixels.
struct UiOccluder {
    float x0, y0, x1, y1;
};

/// Everything the interface draws in one frame, in back-to-front order. Filled by the UI system,
/// drawn by the renderer over the 3D scene. Reused across frames (cleared, not freed).
struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    /// Large opaque shapes: the renderer skips the 3D scene behind them, which no one can see.
    std::vector<UiOccluder> occluders;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
        occluders.clear();
    }
};

/// Fills the interface's draw list for a drawable of the given size. The UI module registers one;
/// the renderer calls it once per frame, before drawing the 3D scene, so that the occluders are known.
using UiDrawSource = void (*)(UiDrawList& out, int widthPx, int heightPx);
void SetUiDrawSource(UiDrawSource source);
/// nullptr until the UI module registers itself.
UiDrawSource GetUiDrawSource();

} // namespace pf
