#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pf {

/// A CPU-side RGBA8 image used as a material texture (generated in code). Colours are sRGB-encoded,
/// as an artist would paint them; the renderer decodes them to linear light. Bump `version` after
/// changing pixels so the renderer uploads them again.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; ///< width * height * 4, straight alpha
    bool repeat = true;          ///< wrap (true) or clamp at the edges
    bool mipmaps = true;
    bool srgb = true; ///< false for data textures (masks) sampled as-is
    /// Only fine grain around its mean colour: where every texel fetched is CPU time and the
    /// lighting is coarse anyway, the renderer may draw the mean colour instead.
    bool grain = false;
    uint32_t version = 1;
    /// Set by ReleasePixels: a renderer's GPU copy is all that is left of the image.
    bool pixelsReleased = false;

    void Resize(int w, int h) {
        width = w;
        height = h;
        pixels.assign(size_t(w) * size_t(h) * 4, 255);
    }
    /// Lets go of the pixels once a renderer holds the image; the size and flags stay.
    void ReleasePixels() {
        std::vector<uint8_t>().swap(pixels);
        pixelsReleased = true;
    }
    void SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
};

} // namespace pf
