/*
 * Draws the interface by way of a cached layer texture, so that only what changed is painted
 * again. PrepareUi must run first in a frame: it collects the draw list, uploads it together with
 * the occluder and tile rectangles, and sets the flags and index offsets the draw methods read.
 * RedrawLayer then repaints the damaged rectangles of the layer, DrawOccluders writes depth inside
 * the occluder rectangles, and DrawUi lays the layer over the default framebuffer. Where no layer
 * can be made, DrawUi draws the whole command list straight to the screen instead.
 */
#include "platform/render/GlRendererImpl.h"

namespace pf {

// The names go back to 0 because EnsureLayer takes a non-zero layerFbo of the right size as a
// finished layer. The guards let it run on a half-built layer or twice in a row.
void GlRenderer::Impl::FreeLayer() {
    if (layerFbo) gl::DeleteFramebuffers(1, &layerFbo);
    if (layerTex) gl::DeleteTextures(1, &layerTex);
    layerFbo = layerTex = 0;
    layerW = layerH = 0;
}

// Returns true once a layer of exactly w by h exists. A layer of another size is thrown away and
// built afresh, never stretched, because the composite maps the layer onto a screen of the same
// size.
bool GlRenderer::Impl::EnsureLayer(int w, int h) {
    if (layerFbo && layerW == w && layerH == h) return true;
    // While layerBroken is set no other size is tried, so a driver that refused once does not cost
    // an allocation and a warning every frame.
    if (layerBroken) return false;
    FreeLayer();
    gl::GenTextures(1, &layerTex);
    gl::BindTexture(GL_TEXTURE_2D, layerTex);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level, and GL's default minifying filter expects mipmaps: without
    // this line it would be incomplete and could not be sampled.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::GenFramebuffers(1, &layerFbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, layerFbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, layerTex, 0);
    bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Warn("Render", "no interface layer of " + std::to_string(w) + "x" + std::to_string(h) +
                                " here; drawing the interface over the scene every frame");
        FreeLayer();
        layerBroken = true;
        return false;
    }
    layerW = w;
    layerH = h;
    // The new texture's contents are undefined, so nothing known about the previous layer may be
    // reused. PrepareUi calls damage.Update right after this.
    damage.Invalidate();
    return true;
}

// Appends four corners and two triangles, always six indices; PrepareUi and DrawUi count on that
// six. The base is taken before the corners are added: with 8 vertices in the list the indices
// become 8, 9, 10, 8, 10, 11.
void GlRenderer::Impl::PushRect(float x0, float y0, float x1, float y1) {
    auto base = uint32_t(uiList.vertices.size());
    uiList.vertices.push_back({x0, y0, 0, 0, 0});
    uiList.vertices.push_back({x1, y0, 0, 0, 0});
    uiList.vertices.push_back({x1, y1, 0, 0, 0});
    uiList.vertices.push_back({x0, y1, 0, 0, 0});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        uiList.indices.push_back(base + i);
}

// Builds one index buffer in three runs: the interface's own commands, the occluders from
// occluderFirst, and the layer tiles from compositeFirst. With 300 interface indices and two
// occluders, occluderFirst is 300 and compositeFirst 312. Everything has to be appended before the
// upload near the end.
void GlRenderer::Impl::PrepareUi(int W, int H, float inset, int screenAge) {
    // Cleared up front, so that the early return below leaves DrawOccluders and DrawUi with
    // nothing to do.
    uiReady = false;
    layerOk = false;
    occluderCount = 0;
    occluderRects.clear();
    uiList.Clear();
    UiDrawSource source = GetUiDrawSource();
    if (source && InterfaceDrawn()) source(uiList, W, H);
    if (uiList.indices.empty() || uiList.commands.empty()) {
        damage.Invalidate(); // the layer is not kept up to date while nothing is drawn
        return;
    }
    layerOk = EnsureLayer(W, H);
    if (layerOk) {
        // Runs while the list still holds only what the source drew, before the rectangles below
        // are appended to it. The tile lists it leaves behind are read further down.
        damage.Update(uiList, W, H, screenAge);
        // Atlases stay in use while the layer shows them, drawn again or not.
        for (const UiDrawCommand& c : uiList.commands)
            if (c.texture)
                if (auto it = uiTextures.find(c.texture); it != uiTextures.end())
                    it->second.lastFrame = frameNumber;
    }
    occluderFirst = uint32_t(uiList.indices.size());
    for (const UiOccluder& o : uiList.occluders) {
        // An occluder from 10 to 50 with an inset of 2 shrinks to 12 to 48. One no wider than
        // twice the inset collapses and is skipped, as its corners would meet or cross.
        float x0 = o.x0 + inset, y0 = o.y0 + inset, x1 = o.x1 - inset, y1 = o.y1 - inset;
        if (x1 <= x0 || y1 <= y0) continue;
        occluderRects.push_back({x0, y0, x1, y1});
        PushRect(x0, y0, x1, y1);
        occluderCount += 6;
    }
    compositeFirst = uint32_t(uiList.indices.size());
    if (layerOk) {
        // Blended tiles go first and opaque ones after: DrawUi finds the opaque run by stepping
        // over six indices for each blended tile, so both places must keep this order.
        for (const auto* tiles : {&damage.blended(), &damage.opaqueToCopy()})
            for (const UiDamage::PixelRect& r : *tiles)
                PushRect(float(r.x0), float(r.y0), float(r.x1), float(r.y1));
    }
    gl::BindVertexArray(uiVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo);
    size_t vb = uiList.vertices.size() * sizeof(UiVertex), ib = uiList.indices.size() * 4;
    if (vb > uiVboBytes) {
        // Grows to twice the need, so 10,000 bytes reserve 20,000 and an interface that grows a
        // little each frame does not reallocate each time.
        uiVboBytes = vb * 2;
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVboBytes), nullptr, GL_STREAM_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vb), uiList.vertices.data());
    // The index buffer is reached through uiVao, which holds the element array binding, so uiVao
    // must still be bound here.
    if (ib > uiIboBytes) {
        uiIboBytes = ib * 2;
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(uiIboBytes), nullptr, GL_STREAM_DRAW);
    }
    gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ib), uiList.indices.data());
    gl::BindVertexArray(0);
    uiReady = true;
    // Before the scene, so that the rasteriser's threads redraw the layer while this one
    // prepares the scene.
    if (layerOk) RedrawLayer(W, H);
}

// Clears each damaged rectangle and draws the commands that touch it again. The buffers must be
// uploaded already, which is why PrepareUi calls this last.
void GlRenderer::Impl::RedrawLayer(int W, int H) {
    if (damage.damaged().empty()) return;
    gl::BindFramebuffer(GL_FRAMEBUFFER, layerFbo);
    gl::Viewport(0, 0, W, H);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::DepthMask(GL_FALSE);
    // A clear obeys the colour mask, so alpha must be writable too: it is the coverage that DrawUi
    // blends with.
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::ClearColor(0, 0, 0, 0);
    // Blending into a transparent layer keeps colour premultiplied by coverage and alpha as
    // coverage, so laying it over the scene with (1, 1 - alpha) gives what drawing each shape
    // over the scene would.
    for (const UiDamage::PixelRect& r : damage.damaged()) {
        // Enabled anew for each rectangle because DrawUiCommands turns it off; without it the
        // clear would wipe the whole layer.
        gl::Enable(GL_SCISSOR_TEST);
        ScissorTo(r, H);
        gl::Clear(GL_COLOR_BUFFER_BIT);
        DrawUiCommands(W, H, &r); // leaves the scissor off
    }
    gl::Disable(GL_BLEND);
    // The depth mask also governs clears, so leaving it off would keep a later depth clear from
    // working.
    gl::DepthMask(GL_TRUE);
    gl::BindVertexArray(0);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Fills in depth without touching colour. W and H are the interface's size, in which the
// rectangles are given, while the viewport is the target's, which may be smaller.
void GlRenderer::Impl::DrawOccluders(int W, int H, int targetW, int targetH) {
    if (!uiReady || occluderCount == 0) return;
    gl::Viewport(0, 0, targetW, targetH);
    gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl::Enable(GL_DEPTH_TEST);
    // Depth is written only while the depth test is on, so the test stays enabled and is made to
    // pass every time. GL_LESS is put back at the end.
    gl::DepthFunc(GL_ALWAYS);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_BLEND);
    gl::UseProgram(occluderProg);
    gl::Uniform2f(occluderScreen, float(W), float(H));
    gl::BindVertexArray(uiVao);
    auto draw = [&] {
        // The offset is in bytes at four per index: an occluderFirst of 300 starts at byte 1200.
        gl::DrawElements(GL_TRIANGLES, GLsizei(occluderCount), GL_UNSIGNED_INT,
                         (void*)(uintptr_t(occluderFirst) * 4u));
        ++draws;
    };
    if (coveredTiles.any()) {
        // Whatever is drawn around the covered tiles never reaches them: there the depth is
        // written only where a larger object will. Writing it costs a software rasteriser
        // a pass over every pixel, a fifth of the night showcase's rasterising.
        gl::Enable(GL_SCISSOR_TEST);
        using Rects = std::vector<UiDamage::PixelRect>;
        for (const Rects* rects : {&coveredTiles.uncovered(), &std::as_const(occluderAreas)})
            for (const UiDamage::PixelRect& r : *rects) {
                if (r.empty()) continue;
                ScissorTo(r, targetHeight);
                draw();
            }
    } else {
        draw();
    }
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::DepthFunc(GL_LESS);
}

// Draws the commands in list order, either for the whole screen (area null) or cut to one
// rectangle of the layer. Program, texture, scissor and blending are tracked in locals so that GL
// is called only on a change; their starting values must match the state set just before the loop.
void GlRenderer::Impl::DrawUiCommands(int W, int H, const UiDamage::PixelRect* area) {
    gl::UseProgram(uiSolidProg);
    // Uniforms belong to their program, so each of the three is bound in turn to get the size.
    // uiProg comes last, matching the starting value of lastProg.
    gl::Uniform2f(uiSolidScreen, float(W), float(H));
    gl::UseProgram(uiCoverageProg);
    gl::Uniform2f(uiCoverageScreen, float(W), float(H));
    gl::UseProgram(uiProg);
    gl::Uniform2f(uiScreen, float(W), float(H));
    gl::Enable(GL_BLEND);
    // Alpha has its own source factor of one so that it adds up as coverage: half over half gives
    // 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::BindVertexArray(uiVao);
    GLuint lastProg = uiProg, lastTex = ~0u;
    bool scissor = area != nullptr, blending = true;
    if (scissor)
        gl::Enable(GL_SCISSOR_TEST);
    else
        gl::Disable(GL_SCISSOR_TEST);
    const std::vector<UiDamage::PixelRect>& bounds = damage.commandBounds();
    for (size_t i = 0; i < uiList.commands.size(); ++i) {
        const UiDrawCommand& c = uiList.commands[i];
        // Indices from occluderFirst on belong to the rectangles PrepareUi appended, so a command
        // reaching into them is skipped. With occluderFirst at 300, a command starting at 294 may
        // have 6 indices but not 9.
        if (c.indexCount == 0 || size_t(c.firstIndex) + c.indexCount > occluderFirst) continue;
        if (area && (i >= bounds.size() || !bounds[i].Overlaps(*area))) continue;
        const UiDamage::PixelRect s = UiDamage::ClipOf(c, area ? *area : UiDamage::PixelRect{0, 0, W, H});
        if (s.empty()) continue;
        // Within an area even a command with no clip of its own is scissored; otherwise it would
        // blend a second time over pixels that were not cleared.
        if (area || c.clipW >= 0.0f) {
            if (!scissor) gl::Enable(GL_SCISSOR_TEST), scissor = true;
            ScissorTo(s, H);
        } else if (scissor) {
            gl::Disable(GL_SCISSOR_TEST);
            scissor = false;
        }
        // Opaque runs skip the read-modify-write of blending, half the cost of a big panel.
        if (c.blend != blending) {
            blending = c.blend;
            if (blending)
                gl::Enable(GL_BLEND);
            else
                gl::Disable(GL_BLEND);
        }
        // Untextured runs (plain colour) take the shader without a texture fetch.
        // Coverage (glyph) textures hold one channel, read as alpha by their own program.
        GLuint prog = !c.texture                                      ? uiSolidProg
                      : c.texture->format == UiImageFormat::Coverage8 ? uiCoverageProg
                                                                      : uiProg;
        if (prog != lastProg) {
            gl::UseProgram(prog);
            lastProg = prog;
        }
        if (c.texture) {
            GLuint tex = UiTextureFor(c.texture);
            if (tex != lastTex) {
                gl::BindTexture(GL_TEXTURE_2D, tex);
                lastTex = tex;
            }
        }
        gl::DrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                         (void*)(uintptr_t(c.firstIndex) * 4u));
        ++draws;
    }
    if (scissor) gl::Disable(GL_SCISSOR_TEST);
    if (!blending) gl::Enable(GL_BLEND);
}

// Blends over what the default framebuffer already holds, so the scene has to be there first.
void GlRenderer::Impl::DrawUi(int W, int H) {
    if (!uiReady) return;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, W, H);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    if (layerOk) {
        // Only tiles the interface touches: the rest of the layer is transparent. Wholly
        // opaque ones are copied without blending.
        gl::UseProgram(uiLayerProg);
        gl::Uniform2f(uiLayerScreen, float(W), float(H));
        gl::BindTexture(GL_TEXTURE_2D, layerTex);
        gl::BindVertexArray(uiVao);
        const auto blendedIndices = uint32_t(damage.blended().size() * 6);
        // Ten blended and four opaque tiles make 60 and 24 indices; with compositeFirst at 312 the
        // opaque run starts at index 372.
        const auto opaqueIndices = uint32_t(damage.opaqueToCopy().size() * 6);
        if (blendedIndices) {
            gl::Enable(GL_BLEND);
            gl::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            gl::DrawElements(GL_TRIANGLES, GLsizei(blendedIndices), GL_UNSIGNED_INT,
                             (void*)(uintptr_t(compositeFirst) * 4u));
            ++draws;
        }
        gl::Disable(GL_BLEND);
        if (opaqueIndices) {
            gl::DrawElements(GL_TRIANGLES, GLsizei(opaqueIndices), GL_UNSIGNED_INT,
                             (void*)(uintptr_t(compositeFirst + blendedIndices) * 4u));
            ++draws;
        }
    } else {
        DrawUiCommands(W, H, nullptr);
    }
    gl::Disable(GL_BLEND);
    // Glyph atlases of screens long gone should not pin GPU memory.
    if (frameNumber % 600 == 0) {
        for (auto it = uiTextures.begin(); it != uiTextures.end();) {
            // The sweep comes every 600 frames, so an unused texture goes 601 to 1200 frames after
            // its last use. PrepareUi renews lastFrame for textures the layer still shows.
            if (frameNumber - it->second.lastFrame > 600) {
                gl::DeleteTextures(1, &it->second.id);
                it = uiTextures.erase(it);
            } else {
                ++it;
            }
        }
    }
}

} // namespace pf
