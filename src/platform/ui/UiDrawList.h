#pragma once
#include <cstdint>
#include <vector>

namespace pf {

/// How a UiImage's pixels are laid out.
enum class UiImageFormat : uint8_t {
    Rgba8,     ///< four bytes a texel, straight (not premultiplied) alpha
    Coverage8, ///< one byte a texel, sampled as white with that byte as alpha: a quarter of the
               ///< memory, on the CPU and on the GPU, for images that are only a shape (glyphs)
};

/// A CPU-side image the renderer uploads as a texture (glyph atlas, generated icons).
/// Bump `version` after changing pixels so the renderer re-uploads it.
struct UiImage {
    int width = 0;
    int height = 0;
    UiImageFormat format = UiImageFormat::Rgba8;
    std::vector<uint8_t> pixels; ///< width * height * bytesPerTexel() bytes, rows without padding
    uint32_t version = 0;

    int bytesPerTexel() const { return format == UiImageFormat::Coverage8 ? 1 : 4; }
};

struct UiVertex {
    float x, y; ///< pixels, origin at the top left of the window's drawable area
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
