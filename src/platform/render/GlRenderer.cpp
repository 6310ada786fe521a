#include "platform/render/GlRendererImpl.h"

namespace pf {

namespace {

constexpr int kRasterTile = 64; // llvmpipe's

} // namespace

bool GlRenderer::Impl::Init(std::string& error) {
    occluderRects.reserve(32);
    if (!LinkLit(0, kPerVertex, error)) return false;
    if (!gles) gl::Enable(GL_PROGRAM_POINT_SIZE); // ES always takes gl_PointSize
    uiProg = Link(shaders::kUiVertex, shaders::kUiFragment, "", error);
    uiCoverageProg = Link(shaders::kUiVertex, shaders::kUiCoverageFragment, "", error);
    uiSolidProg = Link(shaders::kUiVertex, shaders::kUiSolidFragment, "", error);
    occluderProg = Link(shaders::kOccluderVertex, shaders::kDepthOnlyFragment, "", error);
    uiLayerProg = Link(shaders::kUiVertex, shaders::kUiLayerFragment, "", error);
    if (!uiProg || !uiCoverageProg || !uiSolidProg || !occluderProg || !uiLayerProg) return false;
    uiLayerScreen = gl::GetUniformLocation(uiLayerProg, "uScreen");
    uiLayerTex = gl::GetUniformLocation(uiLayerProg, "uLayer");
    gl::UseProgram(uiLayerProg);
    gl::Uniform1i(uiLayerTex, 0);
    uiSolidScreen = gl::GetUniformLocation(uiSolidProg, "uScreen");
    occluderScreen = gl::GetUniformLocation(occluderProg, "uScreen");
    uiScreen = gl::GetUniformLocation(uiProg, "uScreen");
    uiTex = gl::GetUniformLocation(uiProg, "uTex");
    gl::UseProgram(uiProg);
    gl::Uniform1i(uiTex, 0);
    uiCoverageScreen = gl::GetUniformLocation(uiCoverageProg, "uScreen");
    gl::UseProgram(uiCoverageProg);
    gl::Uniform1i(gl::GetUniformLocation(uiCoverageProg, "uTex"), 0);

    BuildSkyGrid();
    gl::GenTextures(1, &whiteTex);
    gl::BindTexture(GL_TEXTURE_2D, whiteTex);
    const uint8_t white[4] = {255, 255, 255, 255};
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    gl::GenVertexArrays(1, &haloVao);
    gl::GenBuffers(1, &haloVbo);
    gl::BindVertexArray(haloVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, haloVbo);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(HaloVertex), (void*)offsetof(HaloVertex, x));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(HaloVertex), (void*)offsetof(HaloVertex, u));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(HaloVertex),
                            (void*)offsetof(HaloVertex, rgba));

    gl::GenVertexArrays(1, &uiVao);
    gl::GenBuffers(1, &uiVbo);
    gl::GenBuffers(1, &uiIbo);
    gl::BindVertexArray(uiVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, x));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, u));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                            (void*)offsetof(UiVertex, rgba));
    gl::BindVertexArray(0);

    opaque.reserve(512);
    transparent.reserve(128);
    casters.reserve(512);
    haloVerts.reserve(6 * 64);
    picks.reserve(64);
    return true;
}

GlRenderer::Impl::~Impl() {
    for (auto& [k, m] : meshes)
        FreeMesh(m);
    for (auto& [k, t] : textures)
        gl::DeleteTextures(1, &t.id);
    for (auto& [k, t] : uiTextures)
        gl::DeleteTextures(1, &t.id);
    FreeTarget(scene);
    FreeTarget(resolve);
    FreeLayer();
    for (GLuint prog : upscaleProg)
        if (prog) gl::DeleteProgram(prog);
    if (emptyVao) gl::DeleteVertexArrays(1, &emptyVao);
    if (shadowFbo) gl::DeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) gl::DeleteTextures(1, &shadowTex);
    GLuint progs[] = {shadowProg, sky[0].id,   sky[1].id,    starProg,    haloProg,
                      uiProg,     uiSolidProg, occluderProg, uiLayerProg, uiCoverageProg};
    for (GLuint p : progs)
        if (p) gl::DeleteProgram(p);
    for (const auto& set : lit)
        for (const LitPair& pair : set)
            for (const LitProgram& lp : pair)
                if (lp.id) gl::DeleteProgram(lp.id);
    gl::DeleteVertexArrays(1, &skyVao);
    gl::DeleteBuffers(1, &skyVbo);
    gl::DeleteBuffers(1, &skyIbo);
    gl::DeleteBuffers(1, &skyCutIbo);
    gl::DeleteVertexArrays(1, &starVao);
    gl::DeleteBuffers(1, &starVbo);
    gl::DeleteVertexArrays(1, &haloVao);
    gl::DeleteVertexArrays(1, &uiVao);
    gl::DeleteBuffers(1, &haloVbo);
    gl::DeleteBuffers(1, &uiVbo);
    gl::DeleteBuffers(1, &uiIbo);
    gl::DeleteTextures(1, &whiteTex);
}

void GlRenderer::Impl::Frame(int W, int H, int screenAge, RenderStats& stats) {
    ++frameNumber;
    batchFlushedThisFrame = false;
    if (const int level = QualitySettings::GetQualityLevel(); level != lastQuality) {
        if (lastQuality >= 0) {
            // The offscreen targets and the shadow map are made again at the new level's size
            // when it uses them; one it does not use (Ultra's multisampled target under Medium)
            // would otherwise stay allocated for the rest of the session.
            FreeTarget(scene);
            FreeTarget(resolve);
            if (shadowTex) gl::DeleteTextures(1, &shadowTex);
            shadowTex = 0;
            shadowSize = 0;
            sceneSwitchFrame = frameNumber;
            programSweepDue = true;
        }
        lastQuality = level;
    }
    if (programSweepDue && frameNumber >= sceneSwitchFrame + kProgramGraceFrames) {
        SweepPrograms();
        programSweepDue = false;
        ReturnFreedMemory();
    }
    draws = tris = culled = 0;
    const QualitySettings::Level& q = QualitySettings::current();
    MatchShadowFilter(q.shadowTaps);
    SetView(q);
    const bool dynamic = software && q.dynamicFps > 0.0f;
    const float dynamicScale = FollowFrameRate(dynamic, q);
    const int fullW = std::max(1, int(std::lround(W * q.resolutionScale)));
    const int fullH = std::max(1, int(std::lround(H * q.resolutionScale)));
    int sw = std::max(1, int(std::lround(float(fullW) * dynamicScale)));
    int sh = std::max(1, int(std::lround(float(fullH) * dynamicScale)));
    bool offscreen = sw != W || sh != H || q.msaaSamples > 0;
    // While the scale follows the frame rate the target keeps the level's full size and the
    // scene takes its lower left corner: a step costs no new buffers.
    const int targetW = dynamic ? fullW : sw, targetH = dynamic ? fullH : sh;
    if (offscreen && !EnsureTarget(scene, targetW, targetH, q.msaaSamples)) {
        offscreen = false;
        sw = W;
        sh = H;
    }
    GLuint target = offscreen ? scene.fbo : 0;
    // A scaled scene is filtered up: keep a texel and a half of margin inside each occluder.
    float inset = sw != W ? 1.5f * float(W) / float(sw) : 0.0f;

    cameras = Camera::allCameras();
    StableSortSmall(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // What the interface laid in an earlier frame stays on screen only if this frame's scene
    // keeps off it: every camera keeping the occluders, and a scene drawn offscreen laid only
    // around the opaque panels.
    if (cameras.empty()) screenAge = 0;
    for (const Camera* cam : cameras)
        if (cam->clearFlags != Camera::ClearFlags::Skybox && cam->clearFlags != Camera::ClearFlags::Depth)
            screenAge = 0;
    PrepareUi(W, H, inset, screenAge);

    gl::BindFramebuffer(GL_FRAMEBUFFER, target);
    gl::Viewport(0, 0, sw, sh);
    gl::Disable(GL_SCISSOR_TEST);
    gl::DepthMask(GL_TRUE);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (cameras.empty()) {
        gl::ClearColor(0, 0, 0, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    Light* sun = RenderSettings::ResolveSun();
    bool shadowsOn = false;
    for (Camera* cam : cameras) {
        GameObject* cgo = cam->gameObject();
        Vector3 camPos = cgo->position();
        Matrix4 view = cam->viewMatrix();
        Matrix4 viewProj = cam->projectionMatrix() * view;
        Frustum fr;
        fr.From(viewProj);

        Matrix4 shadowMat;
        shadowsOn = false;
        if (q.shadows && sun && sun->shadows != Light::Shadows::None && q.shadowDistance > 0.0f)
            shadowsOn = RenderShadowMap(sun, camPos, cgo->forward(), fr, q, shadowMat);

        gl::BindFramebuffer(GL_FRAMEBUFFER, target);
        int vx = int(cam->rectX * sw), vy = int(cam->rectY * sh);
        int vw = std::max(1, int(cam->rectW * sw)), vh = std::max(1, int(cam->rectH * sh));
        gl::Viewport(vx, vy, vw, vh);
        gl::Enable(GL_SCISSOR_TEST);
        gl::Scissor(vx, vy, vw, vh);
        GLbitfield clear = 0;
        if (cam->clearFlags == Camera::ClearFlags::SolidColor) {
            Color c = cam->backgroundColor;
            gl::ClearColor(c.r, c.g, c.b, 1.0f);
            clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
        } else if (cam->clearFlags == Camera::ClearFlags::Skybox ||
                   cam->clearFlags == Camera::ClearFlags::Depth) {
            clear = GL_DEPTH_BUFFER_BIT;
        }
        if (clear) gl::Clear(clear);
        // The camera's rectangle in window pixels from the top left, as the interface has it.
        UiOccluder uiView{cam->rectX * float(W), (1.0f - cam->rectY - cam->rectH) * float(H),
                          (cam->rectX + cam->rectW) * float(W), (1.0f - cam->rectY) * float(H)};
        coveredTiles.Clear();
        if (software && (clear & GL_DEPTH_BUFFER_BIT) && !occluderRects.empty()) {
            // The window's rows run from the top in a software rasteriser's memory, an
            // offscreen target's from the bottom: its tiles are aligned to the first row.
            const UiDamage::PixelRect view{vx, sh - (vy + vh), vx + vw, sh - vy};
            coveredTiles.Build(view, occluderRects, float(sw) / float(W), kRasterTile, !offscreen, sh);
            splitView = view;
            splitViewProj = viewProj;
            targetHeight = sh;
        }
        PickLights(camPos, sun, q);
        SetLightReach(viewProj, {vx, sh - (vy + vh), vx + vw, sh - vy}, sh);
        Collect(*cam, fr, camPos, viewProj, (clear & GL_DEPTH_BUFFER_BIT) ? &uiView : nullptr);
        PlanAroundCovered();
        if (clear & GL_DEPTH_BUFFER_BIT) {
            DrawOccluders(W, H, sw, sh);
            gl::Viewport(vx, vy, vw, vh);
        }
        gl::Disable(GL_SCISSOR_TEST);

        gl::Enable(GL_DEPTH_TEST);
        gl::DepthFunc(GL_LESS);
        gl::Enable(GL_CULL_FACE);
        gl::CullFace(GL_BACK);
        gl::FrontFace(GL_CCW);
        gl::Disable(GL_BLEND);
        // Per vertex, the main lights' per-pixel work goes only into the program of the
        // objects they reach.
        const bool perVertex = !shadowsOn && !q.perPixelLighting;
        const RenderSettings::State& rs = RenderSettings::Get();
        const int fog = rs.fog && rs.fogMode != RenderSettings::FogMode::Linear ? 1 : 0;
        // Per kind of lighting: the programs for objects no pixel light reaches, for those
        // that two or more reach, and for those that one reaches.
        const int kinds[3][3] = {{kPerVertex, kPerVertexWithLights, kPerVertexWithLight},
                                 {kShadowedNoLight, kShadowed, kShadowedOneLight},
                                 {kPerPixelNoLight, kPerPixel, kPerPixelOneLight}};
        const int* kind = kinds[perVertex ? 0 : shadowsOn ? 1 : 2];
        const LitPair& lp = LitFor(fog, kind[0]);
        // The programs for two pixel lights only where two can be picked: each linked program
        // costs a software rasteriser a megabyte or more.
        const LitPair* withLights = pixelCount > 1 ? &LitFor(fog, kind[1]) : nullptr;
        const LitPair* withLight = pixelCount > 0 ? &LitFor(fog, kind[2]) : nullptr;
        auto needsPixelFog = [](const DrawItem& it) { return it.fogPerPixel; };
        const bool pixelFogged =
            perVertex && (std::any_of(opaque.begin(), opaque.end(), needsPixelFog) ||
                          std::any_of(transparent.begin(), transparent.end(), needsPixelFog));
        const LitPair* pixelFog = pixelFogged ? &LitFor(fog, kPerVertexPixelFog) : nullptr;
        const LitSet programs{&lp, withLights, withLight, pixelFog, software && !perVertex};
        Vector3 camFwd = cgo->forward();
        for (const LitProgram& p : lp)
            SetFrameUniforms(p, viewProj, camPos, camFwd, sun, shadowsOn, shadowMat, q);
        for (const LitPair* extra : {withLights, withLight, pixelFog})
            if (extra)
                for (const LitProgram& p : *extra)
                    SetFrameUniforms(p, viewProj, camPos, camFwd, sun, shadowsOn, shadowMat, q);
        gl::ActiveTexture(GL_TEXTURE0);
        DrawItems(programs, opaque);
        if (cam->clearFlags == Camera::ClearFlags::Skybox)
            DrawSky(viewProj, fr, camPos, sun, (clear & GL_DEPTH_BUFFER_BIT) ? &uiView : nullptr,
                    cam->projectionMatrix().m[5] * float(vh) * 0.5f);
        DrawHalos(*cam, viewProj, camPos);
        if (!transparent.empty()) {
            gl::Enable(GL_BLEND);
            gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            gl::DepthMask(GL_FALSE);
            DrawItems(programs, transparent);
            gl::DepthMask(GL_TRUE);
            gl::Disable(GL_BLEND);
        }
    }

    if (offscreen) {
        GLuint src = scene.fbo;
        const Target* from = &scene;
        if (q.msaaSamples > 0 && (sw != W || sh != H) && EnsureTarget(resolve, targetW, targetH, 0)) {
            gl::BindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
            gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve.fbo);
            gl::BlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            src = resolve.fbo;
            from = &resolve;
        }
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, src);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A filtered upscale took a software rasteriser about a third of a Low frame, and left
        // Low slower than Medium by day: there it doubles the pixels instead. A scale that
        // follows the frame rate is seldom a whole ratio, where doubled pixels would band.
        const GLenum filter = (sw == W && sh == H) || (software && !dynamic) ? GL_NEAREST : GL_LINEAR;
        const int filtered = filter == GL_LINEAR ? 1 : 0;
        const bool pass = from->colorTexture && (sw != W || sh != H) && UpscaleProgram(filtered);
        if (pass) {
            gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
            gl::Viewport(0, 0, W, H);
            gl::Disable(GL_DEPTH_TEST);
            gl::Disable(GL_BLEND);
            gl::Disable(GL_CULL_FACE);
            gl::UseProgram(upscaleProg[filtered]);
            gl::Uniform4f(upscaleMap[filtered], float(sw) / float(W), float(sh) / float(H), float(sw),
                          float(sh));
            gl::Uniform2f(upscaleTargetSize[filtered], float(from->w), float(from->h));
            gl::ActiveTexture(GL_TEXTURE0);
            gl::BindTexture(GL_TEXTURE_2D, from->color);
            const GLint sampling = filtered ? GL_LINEAR : GL_NEAREST;
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampling);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampling);
            gl::BindVertexArray(emptyVao);
        }
        auto blit = [&] {
            if (pass)
                gl::DrawArrays(GL_TRIANGLES, 0, 3);
            else
                gl::BlitFramebuffer(0, 0, sw, sh, 0, 0, W, H, GL_COLOR_BUFFER_BIT, filter);
        };
        if (uiReady && layerOk) {
            // The scissor keeps the mapping of the whole picture: a filtered upscale shows
            // no seam where one rectangle meets the next.
            gl::Enable(GL_SCISSOR_TEST);
            for (const UiDamage::PixelRect& r : damage.CollectSceneShows()) {
                ScissorTo(r, H);
                blit();
            }
            gl::Disable(GL_SCISSOR_TEST);
        } else {
            blit();
        }
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    FlushBatch(true);
    DrawUi(W, H);
    gl::BindVertexArray(0);

    stats.drawCalls = draws;
    stats.triangles = tris;
    stats.culled = culled;
    stats.pixelLights = pixelCount;
    stats.vertexLights = vertexCount;
    stats.uiOccluders = uiReady ? int(occluderCount / 6) : 0;
    stats.uiRedrawnPixels = !uiReady ? 0 : layerOk ? damage.damagedPixels() : -1;
    stats.uiCopiedPixels = uiReady && layerOk ? UiDamage::Area(damage.opaqueToCopy()) : 0;
    stats.shadows = shadowsOn;
    stats.sceneScale = float(sw) / float(W);
    stats.software = software;
    stats.litPrograms = 0;
    for (const auto& byFog : lit)
        for (const LitPair& pair : byFog)
            for (const LitProgram& lp : pair)
                stats.litPrograms += lp.id ? 1 : 0;
    auto targetBytes = [](const Target& t) {
        return t.fbo ? int64_t(t.w) * t.h * std::max(t.samples, 1) * 8 : int64_t(0); // RGBA8 + depth
    };
    stats.offscreenBytes = targetBytes(scene) + targetBytes(resolve) +
                           (shadowTex ? int64_t(shadowSize) * shadowSize * 4 : int64_t(0));
}

GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(bool gles, std::string& error) {
    _impl = std::make_unique<Impl>();
    _impl->gles = gles;
    const GLubyte* name = gl::GetString(GL_RENDERER);
    _rendererName = name ? reinterpret_cast<const char*>(name) : "unknown";
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (_rendererName.find(soft) != std::string::npos) _impl->software = true;
    if (!_impl->Init(error)) {
        _impl.reset();
        return false;
    }
    return true;
}

void GlRenderer::RenderFrame(int w, int h, int screenAge) {
    if (_impl && w > 0 && h > 0) _impl->Frame(w, h, screenAge, _stats);
}

bool GlRenderer::ReadBack(int w, int h, std::vector<uint8_t>& rgba) {
    if (!_impl || w <= 0 || h <= 0) return false;
    std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl::ReadBuffer(GL_BACK);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (gl::GetError() != GL_NO_ERROR) return false;
    rgba.resize(raw.size());
    size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&rgba[size_t(y) * row], &raw[size_t(h - 1 - y) * row], row);
    return true;
}

void GlRenderer::SetReleaseUploadedCopies(bool on) {
    if (_impl) _impl->releaseCopies = on;
}

void GlRenderer::SweepCaches() {
    if (!_impl) return;
    // A new scene's images may take the addresses of freed ones: draw the whole layer again.
    _impl->damage.Invalidate();
    // The interface's textures are made again from their images on first use: the last scene's
    // (its glyph pages above all, which the font library lets go of on a switch) go now, not
    // ten seconds into the next scene.
    for (auto& [image, texture] : _impl->uiTextures)
        gl::DeleteTextures(1, &texture.id);
    _impl->uiTextures.clear();
    _impl->FreeSceneDrawnPrograms();
    _impl->sceneSwitchFrame = _impl->frameNumber;
    _impl->programSweepDue = true;
    // The load's long frame says nothing of what the new scene costs.
    _impl->dynamicResolution.Restart();
    _impl->lastFrameStart = {};
    for (auto it = _impl->meshes.begin(); it != _impl->meshes.end();)
        if (it->second.source.expired()) {
            _impl->FreeMesh(it->second);
            it = _impl->meshes.erase(it);
        } else {
            ++it;
        }
    for (auto it = _impl->textures.begin(); it != _impl->textures.end();)
        if (it->second.source.expired()) {
            gl::DeleteTextures(1, &it->second.id);
            it = _impl->textures.erase(it);
        } else {
            ++it;
        }
}

} // namespace pf
