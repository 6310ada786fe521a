#pragma once

// What the renderer holds between frames, shared by the files that draw with it: set-up and the
// frame (GlRenderer.cpp), programs, meshes, textures, the scene pass, the interface pass and the
// targets it draws into. Only those files include it.

#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/core/FreedMemory.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StableSort.h"
#include "platform/render/Camera.h"
#include "platform/render/CoveredTiles.h"
#include "platform/render/DynamicResolution.h"
#include "platform/render/GlFunctions.h"
#include "platform/render/GlProgramLink.h"
#include "platform/render/Halo.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderCommands.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shaders.h"
#include "platform/render/SkyGrid.h"
#include "platform/render/UiDamage.h"
#include "platform/ui/UiDrawList.h"

namespace pf {

constexpr int kMaxPixelLights = 8;
// Per-vertex levels light at most this many per pixel, in a program with the count built in.
constexpr int kVertexLitPixelLights = 2;
constexpr int kMaxVertexLights = 4;
// A software rasteriser shades a batch of commands only once it is flushed, and processes the
// vertices of the next on the calling thread meanwhile: handing it the scene in pieces of about
// this many triangles keeps its threads busy while the rest is still being submitted. Half as
// many as before gave a night race, whose first, nearest pieces are its dearest pixels, about
// 8 % more frames; by day and in the showcase the two came out the same.
constexpr int kFlushTriangles = 2000;
// The first batch of a frame goes sooner: until it is flushed the rasteriser's threads sit idle,
// the last frame done and presented. Handing them the nearest few hundred triangles at once gave
// the night showcase some 8 % more frames and a night race about 2 %.
constexpr int kFirstFlushTriangles = 250;

struct Vertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    uint32_t rgba;
};

struct HaloVertex {
    float x, y, z;
    float u, v;
    uint32_t rgba;
};

struct Plane {
    Vector3 n;
    float d;
};

struct Frustum {
    Plane p[6];
    void From(const Matrix4& m) {
        auto row = [&](int i) { return std::array<float, 4>{m.m[i], m.m[4 + i], m.m[8 + i], m.m[12 + i]}; };
        auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        auto set = [&](int k, float s, const std::array<float, 4>& r) {
            Vector3 n{r3[0] + s * r[0], r3[1] + s * r[1], r3[2] + s * r[2]};
            float d = r3[3] + s * r[3];
            float len = n.Magnitude();
            p[k] = {n / len, d / len};
        };
        set(0, 1, r0);
        set(1, -1, r0);
        set(2, 1, r1);
        set(3, -1, r1);
        set(4, 1, r2);
        set(5, -1, r2);
    }
    bool Visible(const Bounds& b) const {
        for (const Plane& pl : p) {
            float r = std::fabs(pl.n.x) * b.extents.x + std::fabs(pl.n.y) * b.extents.y +
                      std::fabs(pl.n.z) * b.extents.z;
            if (Vector3::Dot(pl.n, b.center) + pl.d < -r) return false;
        }
        return true;
    }
};

/// What the lit programs need to know of a texture's texels, per channel.
struct TexelStats {
    float brightest[3] = {1, 1, 1}; ///< the brightest texel in linear light
    float low[3] = {1, 1, 1};       ///< the mean less and plus one standard deviation, as stored
    float high[3] = {1, 1, 1};
    float mean[3] = {1, 1, 1}; ///< in linear light
};
constexpr TexelStats kWhiteTexels{}; ///< a white texture's, or no texture's

struct GlRenderer::Impl {
    bool gles = false;
    /// Meshes and textures let go of their CPU arrays once uploaded (see SetReleaseUploadedCopies).
    bool releaseCopies = false;
    bool software = false; ///< llvmpipe, softpipe, SwiftShader: every texel and vertex is CPU time

    struct LitProgram {
        GLuint id = 0;
        GLint uModel, uNormalMat, uViewProj, uUvST, uVLightMask, uVLightPos, uVLightDir, uVLightColor,
            uShadowMat;
        GLint uShadowMap, uShadowParams, uTex, uBaseColor, uEmission, uSurface, uCamPos, uSunDir, uSunColor;
        GLint uAmbSky, uAmbGround, uSkyTop, uSkyHorizon, uFog, uFogColor, uPLightMask, uPLightPos, uPLightDir;
        GLint uPLightColor, uReceiveShadows, uPLightCount, uVLightCount, uSpecPower, uTexSrgb, uCamFwd,
            uTexMax;
        GLint uTexLo, uTexHi;
        int fixedPixelLights = 0;   ///< light slots the program always reads, 0: as many as are picked
        mutable int slot0Light = 0; ///< which picked pixel light its first slot holds (one-slot programs)
        /// The picked pixel lights its slots hold, in order (programs that loop over a count): a
        /// software rasteriser runs a loop's masked-out turns in full, so an object is drawn with
        /// only the lights that reach it packed into the first slots.
        mutable int packedMask = 0;
        mutable int packedVertexMask = 0; ///< the same for the lights lit per vertex
    };
    // [fog][lighting][texture]. Fog: linear or none, exponential. Lighting: per pixel, per pixel
    // with shadows, per vertex, per vertex with the main lights per pixel, and with just one of
    // them (most objects are reached by one: each light slot is paid for on every pixel), and per
    // vertex with fog and encoding per pixel, for triangles that span too much fog to be fogged
    // per vertex. The per-pixel kinds come also with no light slot and with one, for the objects
    // no main light or a single one reaches: the loop over a uniform count of lights costs every
    // pixel of every object. Texture: textured, plain. Each pair is linked when first drawn with:
    // a software rasteriser keeps most of a megabyte per program, and a scene needs only a few.
    enum Lighting {
        kPerPixel,
        kShadowed,
        kPerVertex,
        kPerVertexWithLights,
        kPerVertexWithLight,
        kPerVertexPixelFog,
        kPerPixelNoLight,
        kPerPixelOneLight,
        kShadowedNoLight,
        kShadowedOneLight,
        kLightingKinds
    };
    static bool Shadowed(int lighting) {
        return lighting == kShadowed || lighting == kShadowedNoLight || lighting == kShadowedOneLight;
    }
    /// The shadowed programs' filter: one tap or four, as the level asks. They are linked again
    /// when a level with the other one is picked.
    int shadowTapsLinked = 0;
    using LitPair = LitProgram[2];
    LitPair lit[2][kLightingKinds];
    bool litTried[2][kLightingKinds] = {};
    uint64_t litUsed[2][kLightingKinds] = {}; // frame of last use
    // After a quality change, the lit programs the level has not drawn with by this frame are let
    // go (linked again should it ever need them): a software rasteriser holds a megabyte or more
    // for each, and a level draws with only a few. A scene switch lets them all go at once
    // (FreeSceneDrawnPrograms), and the same sweep then catches any the new scene drew with only
    // in its first frames.
    static constexpr uint64_t kProgramGraceFrames = 120;
    uint64_t sceneSwitchFrame = 0;
    bool programSweepDue = false; ///< a switch happened and its grace has not yet run out
    // A quality change is swept like a scene switch: each level draws with its own lit programs
    // and targets, and a session that tries the levels in turn would otherwise keep them all.
    int lastQuality = -1;
    GLuint shadowProg = 0;
    bool shadowTried = false;
    GLint shadowModel = -1, shadowViewProj = -1;
    struct SkyProgram {
        GLuint id = 0;
        GLint uInvViewProj, uCamPos, uSkyTop, uSkyHorizon, uSkyGround, uSunDir, uSunColor, uSun, uFog,
            uFogColor;
    };
    // [sun's disc]: a software rasteriser would pay for the disc's per-pixel ray while the sun
    // is off screen.
    SkyProgram sky[2];
    bool skyTried[2] = {};
    GLuint starProg = 0, starVao = 0, starVbo = 0;
    bool starTried = false;
    GLint starViewProj = -1, starParams = -1;
    GLsizei starCount = 0;
    GLuint haloProg = 0;
    bool haloTried = false;
    GLint haloViewProj = -1;
    GLuint uiProg = 0, uiCoverageProg = 0, uiSolidProg = 0, occluderProg = 0, uiLayerProg = 0;
    GLint uiScreen = -1, uiTex = -1, uiCoverageScreen = -1, uiSolidScreen = -1, occluderScreen = -1,
          uiLayerScreen = -1, uiLayerTex = -1;

    GLuint skyVao = 0, skyVbo = 0, skyIbo = 0, skyCutIbo = 0;
    GLsizei skyIndexCount = 0;
    std::vector<uint16_t> skyCut; ///< this frame's sky cells outside the interface's opaque panels
    GLuint whiteTex = 0;

    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        float longestEdge = 0.0f; ///< of any of its triangles, in the mesh's own units
    };
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    struct GpuTexture {
        std::weak_ptr<const Texture> source;
        GLuint id = 0;
        uint32_t version = 0;
        TexelStats stats;
    };
    std::unordered_map<const Texture*, GpuTexture> textures;
    struct UiTexture {
        GLuint id = 0;
        uint32_t version = 0;
        int w = 0, h = 0;
        UiImageFormat format = UiImageFormat::Rgba8;
        uint64_t lastFrame = 0;
    };
    std::unordered_map<const UiImage*, UiTexture> uiTextures;
    uint64_t frameNumber = 0;
    int trianglesUnflushed = 0;
    bool batchFlushedThisFrame = false;

    /// On a software rasteriser, starts shading what has been submitted once it is worth a batch
    /// (or whatever there is, with `now`). A GPU, tile-based ones above all, gains nothing from it.
    void FlushBatch(bool now) {
        const int batch = batchFlushedThisFrame ? kFlushTriangles : kFirstFlushTriangles;
        if (!software || trianglesUnflushed == 0 || (!now && trianglesUnflushed < batch)) return;
        gl::Flush();
        trianglesUnflushed = 0;
        batchFlushedThisFrame = true;
    }

    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0, samples = 0;
        bool colorTexture = false; ///< without samples the colour is a texture, for the upscale pass to read
    };
    // [filtered]: the pass that lays a smaller scene over the window; linked on first use.
    GLuint upscaleProg[2] = {};
    bool upscaleTried[2] = {};
    GLint upscaleMap[2] = {-1, -1}, upscaleTargetSize[2] = {-1, -1};
    GLuint emptyVao = 0; ///< the upscale's triangle comes from gl_VertexID alone
    Target scene, resolve;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    int shadowMapSize = 0; ///< this frame's, for its sun (QualitySettings::ShadowMapSize)

    GLuint haloVao = 0, haloVbo = 0;
    std::vector<HaloVertex> haloVerts;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    size_t uiVboBytes = 0, uiIboBytes = 0;
    UiDrawList uiList;
    bool uiReady = false;                          ///< this frame's list is filled and uploaded
    uint32_t occluderFirst = 0, occluderCount = 0; ///< index range of the occluder quads
    std::vector<UiOccluder> occluderRects;         ///< as drawn (inset), window pixels from the top left
    // This camera's tiles behind the panels, for drawing around them (PlanAroundCovered).
    CoveredTiles coveredTiles;
    std::vector<UiDamage::PixelRect> occluderAreas; ///< where in them the occluders are drawn
    UiDamage::PixelRect splitView{}; ///< the camera's rectangle in target pixels from the top left
    Matrix4 splitViewProj;
    int targetHeight = 0;
    /// Scissors to `r`, given from the top left of a target `height` pixels high.
    static void ScissorTo(const UiDamage::PixelRect& r, int height) {
        gl::Scissor(r.x0, height - r.y1, r.x1 - r.x0, r.y1 - r.y0);
    }
    // The interface's own layer: drawn again only where it changed, then laid over the scene.
    // Without it (no framebuffer object) the interface is drawn straight over the scene.
    GLuint layerFbo = 0, layerTex = 0;
    int layerW = 0, layerH = 0;
    bool layerOk = false;     ///< this frame composites the layer
    bool layerBroken = false; ///< the driver refused one: do not ask every frame
    UiDamage damage;
    uint32_t compositeFirst = 0; ///< first index of the quads of the damage's blended, then opaque, tiles

    struct DrawItem {
        MeshRenderer* r;
        GpuMesh* mesh;
        Matrix4 model;
        Bounds bounds;
        float dist;
        int layer;
        GLsizei firstIndex, indexCount; ///< the whole mesh, or a run of its sections
        int pixelMask;                  ///< the pixel lights that reach `bounds`
        bool fogPerPixel = false;       ///< its triangles may span too much fog to fog per vertex
        bool around = false;            ///< drawn around the covered tiles, within `box` (PlanAroundCovered)
        UiDamage::PixelRect box{};
    };
    std::vector<DrawItem> opaque, transparent, casters;
    std::vector<Camera*> cameras;

    struct LightPick {
        Light* light;
        float score;
    };
    std::vector<LightPick> picks;
    struct LightSlot {
        Light* light;
        float pos[4];
        float dir[4];
        float color[4];
        Vector3 worldPos;
        float range;
        bool cone; ///< a spot whose `spotCone` culls: not for other lights, nor a half space's width
        SpotCone spotCone;
    };
    LightSlot pixel[kMaxPixelLights];
    int pixelCount = 0;
    LightSlot vertexL[kMaxVertexLights];
    int vertexCount = 0;

    std::string Header(const char* defines) const;

    GLuint Link(const char* vs, const char* fs, const char* defines, std::string& error, bool lit = false);
    /// The program of these stages with the header, the defines and the common code, handed to
    /// the driver (see GlProgramLink.h).
    PendingLink StartLink(const char* vs, const char* fs, const std::string& defines, bool lit);

    bool InitLit(LitProgram& lp, GLuint program, int fixedPixelLights);

    void BuildSkyGrid();

    /// The sky's program with the sun's disc or without, linked on first use.
    bool SkyProgramFor(int disc);

    bool LinkLit(int fog, int lighting, std::string& error);

    /// The programs for a kind of fog and of lighting, linked on first use. Should a driver
    /// refuse one, the plain per-vertex pair (linked at start) draws instead.
    const LitPair& LitFor(int fog, int lighting);

    // Programs only some scenes or levels draw with are linked on first use: a software
    // rasteriser holds over half a megabyte for each, and a day race has no stars, nor Medium
    // shadows, and the menus no sky. A driver that refuses one draws without that layer.
    GLuint LinkOnce(bool& tried, const char* vs, const char* fs, const char* what);
    bool ShadowProgram();
    bool HaloProgram();
    bool UpscaleProgram(int filtered);
    bool StarProgram();

    bool Init(std::string& error);

    void FreeMesh(GpuMesh& m);

    void FreeTarget(Target& t);

    ~Impl();

    static float LongestEdge(const Mesh& m);

    GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);

    static TexelStats MeasureTexels(const Texture& tex);

    /// The texture's GL name; `stats`, when given, gets what the lit programs need of its texels.
    GLuint TextureFor(const std::shared_ptr<const Texture>& tex, const TexelStats** stats = nullptr);

    GLuint UiTextureFor(const UiImage* img);

    bool EnsureTarget(Target& t, int w, int h, int samples);

    void FreeLayer();

    /// The interface layer at the drawable's size; false when the driver cannot render to it.
    bool EnsureLayer(int w, int h);

    bool EnsureShadowMap(int size);

    // ---- per camera ----

    void PickLights(const Vector3& camPos, Light* sun, const QualitySettings::Level& q);

    static int LightMask(const LightSlot* slots, int count, int layer, const Bounds& b);

    /// Fills the first slots of a program's loop over lights (`uniforms`: positions, directions,
    /// colours, count) with the lights of `mask` among `slots`, in order, unless `packed` says
    /// they hold them already; returns the mask of the slots filled.
    static int PackLights(const LightSlot* slots, int mask, const GLint (&uniforms)[4], int& packed);

    /// Whether `b` lies, as seen through `viewProj` in the window rectangle `view` (pixels from
    /// the top left), wholly behind one of the interface's opaque rectangles. Those are written at
    /// the near plane, so nothing behind them shows; culling it here saves its vertices and the
    /// rasteriser's setup of every triangle, which the depth test alone would still pay for.
    bool HiddenByUi(const Bounds& b, const Matrix4& viewProj, const UiOccluder& view) const;

    /// The rectangle `b` covers seen through `viewProj` in the rectangle `view` (pixels from the
    /// top left); false when it reaches behind the camera, where its outline is unbounded.
    static bool ScreenBox(const Bounds& b, const Matrix4& viewProj, const UiOccluder& view, UiOccluder& box);

    /// The pixels of the target that `bounds` may cover: the whole view when they reach behind
    /// the camera.
    UiDamage::PixelRect TargetBox(const Bounds& bounds) const;

    /// Which of this camera's items are drawn around the covered tiles (DrawAround), and where in
    /// those tiles the others need the occluders' depth: only there are the occluders drawn. The
    /// sky, the stars and the halos are always drawn around.
    void PlanAroundCovered();

    /// Runs `draw` once per rectangle the interface leaves uncovered that `box` overlaps, each
    /// scissored to it. Leaves the scissor off.
    template <class Draw> void DrawAround(const UiDamage::PixelRect& box, Draw&& draw) {
        gl::Enable(GL_SCISSOR_TEST);
        for (const UiDamage::PixelRect& u : coveredTiles.uncovered()) {
            if (!u.Overlaps(box)) continue;
            ScissorTo(u, targetHeight);
            draw();
            ++draws;
        }
        gl::Disable(GL_SCISSOR_TEST);
    }

    /// Runs `draw` once, or around the covered tiles when this camera has any.
    template <class Draw> void DrawAroundIfCovered(Draw&& draw) {
        if (!coveredTiles.any()) {
            draw();
            ++draws;
            return;
        }
        DrawAround(splitView, draw);
    }

    /// How much fog a triangle fogged per vertex may span: across it the encoded colour is drawn
    /// as a straight line, a bend that costs at most three levels at this much.
    static constexpr float kMaxFogPerTriangle = 0.2f;
    float fogSlope = 0.0f; ///< this frame's RenderSettings::MaxFogSlope

    /// This frame's share of the fog's distances (the level's view distance where there is fog).
    float viewScale = 1.0f;
    /// Beyond this depth along the view the fog hides everything: linear fog's end. Depth, not
    /// distance: the programs lit per vertex fog by depth, which is less off the view's axis.
    float fogHidesBeyond = 1e30f;

    static float NearestDepth(const Bounds& b, const Vector3& camPos, const Vector3& fwd);

    void SetView(const QualitySettings::Level& q);

    void Collect(const Camera& cam, const Frustum& fr, const Vector3& camPos, const Matrix4& viewProj,
                 const UiOccluder* uiView);

    /// The visible sections of a mesh; those in a row that the same pixel lights reach are
    /// drawn as one.
    void AddSections(std::vector<DrawItem>& list, const DrawItem& whole, const Mesh& mesh, const Frustum& fr,
                     const Vector3& camPos, const Matrix4& viewProj, const UiOccluder* uiView);

    /// The receivers of shadows within the shadowed distance (the road and what stands on it) lie
    /// at most this far below the camera.
    static constexpr float kDeepestShadowBelowCamera = 10.0f;
    /// The opaque casters inside the map's box `fr` whose shadow, cast along `lightDir` for at
    /// most `longest` metres, can fall into `view`; each with the mesh the view draws at its distance.
    void CollectCasters(const Frustum& fr, const Frustum& view, const Vector3& camPos,
                        const Vector3& lightDir, float longest);

    int culled = 0;
    int draws = 0;
    int tris = 0;

    bool RenderShadowMap(Light* sun, const Vector3& camPos, const Vector3& camFwd, const Frustum& view,
                         const QualitySettings::Level& q, Matrix4& shadowMat);

    void SetFrameUniforms(const LitProgram& lp, const Matrix4& viewProj, const Vector3& camPos,
                          const Vector3& camFwd, Light* sun, bool shadowsOn, const Matrix4& shadowMat,
                          const QualitySettings::Level& q);

    /// The lit programs of a camera's pass. `base` draws the items; when lit per vertex,
    /// `withLights` draws those that two or more pixel lights reach and `withLight` those that
    /// one reaches (each none when no item can need it), `pixelFog` those fogged per pixel.
    struct LitSet {
        const LitPair* base;
        const LitPair* withLights;
        const LitPair* withLight;
        const LitPair* pixelFog;
        /// Lit per pixel, where `base` shades as the others less their lights: an object is drawn
        /// with its lights only where they can reach on screen (SplitByLights).
        bool perPixel = false;
    };

    // The camera's view in target pixels from the top left, and where on it each pixel light can
    // reach (unbounded where its sphere reaches behind the camera, or for a directional light).
    UiDamage::PixelRect viewRect{};
    Matrix4 viewProjNow;
    int viewTargetHeight = 0;
    UiDamage::PixelRect lightReach[kMaxPixelLights];
    bool lightReachBounded[kMaxPixelLights] = {};
    /// Most of an object's screen box its lights may reach for it to be drawn in one piece.
    static constexpr float kMostLitShareToSplit = 0.6f;

    void SetLightReach(const Matrix4& viewProj, const UiDamage::PixelRect& view, int targetH);

    /// On a software rasteriser, where an object lit per pixel is much bigger on screen than the
    /// reach of its lights (a road piece under a car's neon), the rectangle its lights reach, in
    /// which it is drawn with them; around it, without. False: drawn whole with them.
    bool SplitByLights(const DrawItem& it, UiDamage::PixelRect& lit, UiDamage::PixelRect& box) const;

    void DrawItems(const LitSet& programs, const std::vector<DrawItem>& items);

    /// Whether any of the sun's disc, the directions within its angular radius of `toSun`, lies
    /// inside the view's side planes (a direction is a point at infinity: only the planes'
    /// normals matter, and the far plane does not apply to the sky).
    static bool SunOnScreen(const Frustum& fr, const Vector3& toSun, float sunSize);

    /// `pixelsPerRadian`: how big the view's centre draws an angle, for the stars' size.
    void DrawSky(const Matrix4& viewProj, const Frustum& fr, const Vector3& camPos, Light* sun,
                 const UiOccluder* uiView, float pixelsPerRadian);

    /// The stars over the sky just drawn, where nothing nearer covers it. Each is a point as big
    /// as the sky cell it stands for.
    void DrawStars(const Matrix4& viewProj, float intensity, float pixelsPerRadian);

    void DrawHalos(const Camera& cam, const Matrix4& viewProj, const Vector3& camPos);

    void PushRect(float x0, float y0, float x1, float y1);

    /// Fills and uploads the interface before the scene is drawn, so that its opaque rectangles
    /// can keep the scene from shading what they cover. `inset` pulls each occluder in, in window
    /// pixels, so a filtered upscale never samples a scene texel that was not drawn.
    void PrepareUi(int W, int H, float inset, int screenAge);

    /// Clears the damaged rectangles of the layer and draws the interface into them again.
    void RedrawLayer(int W, int H);

    /// Writes the occluders at the near plane into the depth buffer just cleared for a camera.
    void DrawOccluders(int W, int H, int targetW, int targetH);

    /// Draws the interface's commands with its programs; only those touching `area` (window
    /// pixels from the top left), scissored to it, when one is given. Leaves blending on and the scissor off.
    void DrawUiCommands(int W, int H, const UiDamage::PixelRect* area);

    void DrawUi(int W, int H);

    void FreeLit(int fog, int lighting);

    void SweepPrograms();

    /// Lets go of every program linked on first use (all but the fallback lit pair and the
    /// interface's): at a scene switch, before the new scene's first upload, so that the memory
    /// the driver held for the last scene's programs takes the new scene's meshes. What the new
    /// scene draws with is linked again in its first frame, a few milliseconds a pair with the
    /// driver's shader cache warm.
    void FreeSceneDrawnPrograms();

    /// The shadowed programs are built for one shadow filter: a level with the other links them again.
    void MatchShadowFilter(int taps);

    DynamicResolution dynamicResolution;
    std::chrono::steady_clock::time_point lastFrameStart{};

    /// The scale of the level's resolution for this frame: on a software rasteriser at a level
    /// with a frame rate to hold, what the frames so far leave room for; else 1. Frames are timed
    /// start to start on the wall clock, since what is held is the rate the player sees.
    float FollowFrameRate(bool dynamic, const QualitySettings::Level& q);

    /// `screenAge`: how many frames ago the picture the default framebuffer holds was finished
    /// (0 when unknown).
    void Frame(int W, int H, int screenAge, RenderStats& stats);
};

} // namespace pf
