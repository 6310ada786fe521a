/*
 * Makes the offscreen framebuffers and the shadow depth texture, and turns frame times into a
 * resolution scale. The Ensure methods keep what they have while its settings match, rebuild it
 * otherwise, and return false when the driver refuses, so that the caller can do without.
 */
#include "platform/render/GlRendererImpl.h"

namespace pf {

// Textures and renderbuffers are numbered separately, so colorTexture must still say which kind
// the colour name is; deleting it as the wrong kind would leak it or hit another object.
void GlRenderer::Impl::FreeTarget(Target& t) {
    if (t.fbo) gl::DeleteFramebuffers(1, &t.fbo);
    if (t.color && t.colorTexture)
        gl::DeleteTextures(1, &t.color);
    else if (t.color)
        gl::DeleteRenderbuffers(1, &t.color);
    if (t.depth) gl::DeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

// With 0 samples the colour goes to a texture that shaders can read; otherwise to a multisampled
// renderbuffer, which cannot be sampled.
bool GlRenderer::Impl::EnsureTarget(Target& t, int w, int h, int samples) {
    if (t.fbo && t.w == w && t.h == h && t.samples == samples) return true;
    FreeTarget(t);
    // Set after FreeTarget, which resets the whole struct.
    t.w = w;
    t.h = h;
    t.samples = samples;
    gl::GenFramebuffers(1, &t.fbo);
    gl::GenRenderbuffers(1, &t.depth);
    t.colorTexture = samples == 0;
    if (t.colorTexture) {
        gl::GenTextures(1, &t.color);
        gl::BindTexture(GL_TEXTURE_2D, t.color);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl::BindTexture(GL_TEXTURE_2D, 0);
    } else {
        gl::GenRenderbuffers(1, &t.color);
        gl::BindRenderbuffer(GL_RENDERBUFFER, t.color);
        gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    }
    gl::BindRenderbuffer(GL_RENDERBUFFER, t.depth);
    // Given the same sample count as the colour, since a framebuffer with mixed counts is
    // incomplete. A count of 0 means plain storage.
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    gl::BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    if (t.colorTexture)
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    else
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Error("Render", "offscreen target " + std::to_string(w) + "x" + std::to_string(h) + " with " +
                                 std::to_string(samples) + " samples is not supported; drawing directly");
        // Leaves the target empty, so the next call does not take a half-built one for ready.
        FreeTarget(t);
    }
    return ok;
}

// On a change of size only the texture is replaced; the framebuffer is made once and gets the new
// texture attached.
bool GlRenderer::Impl::EnsureShadowMap(int size) {
    if (shadowTex && shadowSize == size) return true;
    if (shadowTex) gl::DeleteTextures(1, &shadowTex);
    if (!shadowFbo) gl::GenFramebuffers(1, &shadowFbo);
    gl::GenTextures(1, &shadowTex);
    shadowSize = size;
    gl::BindTexture(GL_TEXTURE_2D, shadowTex);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                   nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A fetch now returns whether the reference depth is at most the stored one, not the depth
    // itself. With linear filtering, neighbouring results are usually mixed, which softens the
    // shadow's edge.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; some drivers
    // call the framebuffer incomplete otherwise. The setting is stored in the framebuffer, so it
    // must be bound here.
    GLenum none = GL_NONE;
    gl::DrawBuffers(1, &none);
    gl::ReadBuffer(GL_NONE);
    bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Error("Render", "shadow map is not supported here; shadows are off");
        gl::DeleteTextures(1, &shadowTex);
        shadowTex = 0;
    }
    return ok;
}

float GlRenderer::Impl::FollowFrameRate(bool dynamic, const QualitySettings::Level& q) {
    const auto now = std::chrono::steady_clock::now();
    // On the first call lastFrameStart is still the clock's zero, and the difference would be no
    // frame time at all, so it is not added.
    const bool timed = lastFrameStart != std::chrono::steady_clock::time_point{};
    const double seconds = std::chrono::duration<double>(now - lastFrameStart).count();
    // Moved on even while dynamic resolution is off, so switching it on does not count the whole
    // pause as one slow frame.
    lastFrameStart = now;
    if (!dynamic) {
        dynamicResolution.SetTarget(0.0f, 1.0f);
        return 1.0f;
    }
    dynamicResolution.SetTarget(q.dynamicFps, q.minResolutionScale);
    if (timed) dynamicResolution.AddFrame(seconds);
    return dynamicResolution.scale();
}

} // namespace pf
