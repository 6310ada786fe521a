#include "platform/render/GlRendererImpl.h"

namespace pf {

namespace {

constexpr GLenum kMaxAnisotropy = 0x84FE; // GL_TEXTURE_MAX_ANISOTROPY(_EXT), core in 4.6, common everywhere

// The lit shader's sRGB decode (ToLinear), for bounds the CPU works out on what it will sample.
float ShaderToLinear(float c) {
    return c * (c * (c * 0.305306011f + 0.682171111f) + 0.012522878f);
}

} // namespace

TexelStats GlRenderer::Impl::MeasureTexels(const Texture& tex) {
    TexelStats st;
    uint8_t top[3] = {0, 0, 0};
    double sum[3] = {0, 0, 0}, squares[3] = {0, 0, 0}, decoded[3] = {0, 0, 0};
    const size_t n = size_t(tex.width) * size_t(tex.height);
    for (size_t i = 0; i < n * 4; i += 4)
        for (size_t k = 0; k < 3; ++k) {
            const uint8_t v = tex.pixels[i + k];
            top[k] = std::max(top[k], v);
            sum[k] += v;
            squares[k] += double(v) * v;
            decoded[k] += tex.srgb ? ShaderToLinear(float(v) / 255.0f) : float(v) / 255.0f;
        }
    for (int k = 0; k < 3; ++k) {
        // Decoded as the shader decodes, so the vertex stage's bound on a pixel's light holds.
        const float c = float(top[k]) / 255.0f;
        st.brightest[k] = tex.srgb ? ShaderToLinear(c) : c;
        const double mean = sum[k] / double(n);
        const double deviation = std::sqrt(std::max(squares[k] / double(n) - mean * mean, 0.0));
        st.low[k] = float(std::max(mean - deviation, 0.0) / 255.0);
        st.high[k] = float(std::min(mean + deviation, 255.0) / 255.0);
        st.mean[k] = float(decoded[k] / double(n));
    }
    return st;
}

GLuint GlRenderer::Impl::TextureFor(const std::shared_ptr<const Texture>& tex, const TexelStats** stats) {
    if (stats) *stats = &kWhiteTexels;
    if (!tex) return whiteTex;
    // Looked up before the pixels are checked: an uploaded image may have let go of them.
    if (auto it = textures.find(tex.get()); it != textures.end() && it->second.id &&
                                            !it->second.source.expired() &&
                                            it->second.version == tex->version) {
        if (stats) *stats = &it->second.stats;
        return it->second.id;
    }
    if (tex->pixelsReleased) {
        Log::WarnOnce("Render", "texture " + tex->name +
                                    " let go of its pixels after an upload to another renderer; drawn white");
        return whiteTex;
    }
    if (tex->width <= 0 || tex->height <= 0 ||
        tex->pixels.size() < size_t(tex->width) * size_t(tex->height) * 4)
        return whiteTex;
    auto& g = textures[tex.get()];
    if (stats) *stats = &g.stats;
    if (!g.id) gl::GenTextures(1, &g.id);
    g.source = tex;
    g.version = tex->version;
    g.stats = MeasureTexels(*tex);
    gl::BindTexture(GL_TEXTURE_2D, g.id);
    // sRGB texels are decoded in the shader after filtering: one decode per pixel instead of one
    // per fetched texel, which is what a software rasteriser pays for an sRGB format.
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   tex->pixels.data());
    GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // A software rasteriser's bilinear fetch costs about three nearest ones. Shrunk on screen,
    // the right mip level's nearest texel looks the same on these noise-like surfaces. It
    // magnifies with nearest texels too: with the two filters alike the sampler is one path,
    // while unlike ones make it weigh per pixel which applies, 3-6 % of a race frame for the
    // asphalt. Texels grow only in the rows nearest the camera, to a pixel or two each.
    const bool nearest = software && tex->mipmaps;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    if (tex->mipmaps) {
        gl::GenerateMipmap(GL_TEXTURE_2D);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                          nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        // Road textures seen at a grazing angle blur to grey without a little anisotropy; software
        // rasterisers take it as a sample loop per texel that costs more than the whole frame.
        if (!software) gl::TexParameteri(GL_TEXTURE_2D, kMaxAnisotropy, 4);
        while (gl::GetError() != GL_NO_ERROR) {
        }
    } else {
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    // As with meshes: generated once, shared as const, never painted again after the upload.
    if (releaseCopies) const_cast<Texture&>(*tex).ReleasePixels();
    return g.id;
}

GLuint GlRenderer::Impl::UiTextureFor(const UiImage* img) {
    if (!img || img->width <= 0 || img->height <= 0 ||
        img->pixels.size() < size_t(img->width) * size_t(img->height) * size_t(img->bytesPerTexel()))
        return whiteTex;
    auto& t = uiTextures[img];
    t.lastFrame = frameNumber;
    bool same = t.id && t.w == img->width && t.h == img->height && t.format == img->format;
    if (same && t.version == img->version) return t.id;
    if (!t.id) gl::GenTextures(1, &t.id);
    gl::BindTexture(GL_TEXTURE_2D, t.id);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool coverage = img->format == UiImageFormat::Coverage8;
    GLenum layout = coverage ? GL_RED : GL_RGBA;
    if (same) {
        // Only the pixels changed (a glyph was added): keep the storage, replace the contents.
        gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img->width, img->height, layout, GL_UNSIGNED_BYTE,
                          img->pixels.data());
    } else {
        gl::TexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, img->width, img->height, 0, layout,
                       GL_UNSIGNED_BYTE, img->pixels.data());
    }
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.version = img->version;
    t.w = img->width;
    t.h = img->height;
    t.format = img->format;
    return t.id;
}

} // namespace pf
