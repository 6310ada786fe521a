#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <bit>
#include <array>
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
#include "platform/render/GlFunctions.h"
#include "platform/render/Halo.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/DynamicResolution.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderCommands.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shaders.h"
#include "platform/render/SkyGrid.h"
#include "platform/render/UiDamage.h"
#include "platform/ui/UiDrawList.h"

namespace pf {

namespace {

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
// On a software rasteriser an object of at most this many triangles whose box reaches into tiles
// the interface covers is drawn once per uncovered rectangle it overlaps (see CoveredTiles); only
// larger ones have the occluders' depth written where they reach in. Each extra draw shades its
// vertices again. In the night showcase, whose panels cover 96 of the screen's 240 tiles, limits
// of 300, 600 and 1200 triangles came out the same: a quarter fewer instructions per frame, with
// the scenery in sections. Alone, before the occluders were kept out, 1000 had cost the
// submitting thread more than it saved.
constexpr int kMostTrianglesToSplit = 300;
constexpr int kRasterTile = 64; // llvmpipe's
constexpr GLenum kMaxAnisotropy = 0x84FE; // GL_TEXTURE_MAX_ANISOTROPY(_EXT), core in 4.6, common everywhere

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

// The lit shader's sRGB decode (ToLinear), for bounds the CPU works out on what it will sample.
float ShaderToLinear(float c) { return c * (c * (c * 0.305306011f + 0.682171111f) + 0.012522878f); }

Vector3 Lin(const Color& c, float scale = 1.0f) {
    auto f = [](float v) { return std::pow(std::max(v, 0.0f), 2.2f); };
    return {f(c.r) * scale, f(c.g) * scale, f(c.b) * scale};
}

GLuint Compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = gl::CreateShader(type);
    const char* p = src.c_str();
    gl::ShaderSource(s, 1, &p, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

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
            float r = std::fabs(pl.n.x) * b.extents.x + std::fabs(pl.n.y) * b.extents.y + std::fabs(pl.n.z) * b.extents.z;
            if (Vector3::Dot(pl.n, b.center) + pl.d < -r) return false;
        }
        return true;
    }
};

float DistanceToBox(const Vector3& p, const Bounds& b) {
    Vector3 mn = b.Min(), mx = b.Max();
    float dx = std::max({mn.x - p.x, 0.0f, p.x - mx.x});
    float dy = std::max({mn.y - p.y, 0.0f, p.y - mx.y});
    float dz = std::max({mn.z - p.z, 0.0f, p.z - mx.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

/// What the lit programs need to know of a texture's texels, per channel.
struct TexelStats {
    float brightest[3] = {1, 1, 1}; ///< the brightest texel in linear light
    float low[3] = {1, 1, 1};       ///< the mean less and plus one standard deviation, as stored
    float high[3] = {1, 1, 1};
    float mean[3] = {1, 1, 1}; ///< in linear light
};
constexpr TexelStats kWhiteTexels{}; ///< a white texture's, or no texture's

} // namespace

struct GlRenderer::Impl {
    bool gles = false;
    bool software = false; ///< llvmpipe, softpipe, SwiftShader: every texel and vertex is CPU time

    struct LitProgram {
        GLuint id = 0;
        GLint uModel, uNormalMat, uViewProj, uUvST, uVLightMask, uVLightPos, uVLightDir, uVLightColor, uShadowMat;
        GLint uShadowMap, uShadowParams, uTex, uBaseColor, uEmission, uSurface, uCamPos, uSunDir, uSunColor;
        GLint uAmbSky, uAmbGround, uSkyTop, uSkyHorizon, uFog, uFogColor, uPLightMask, uPLightPos, uPLightDir;
        GLint uPLightColor, uReceiveShadows, uPLightCount, uVLightCount, uSpecPower, uTexSrgb, uCamFwd, uTexMax;
        GLint uTexLo, uTexHi;
        int fixedPixelLights = 0; ///< light slots the program always reads, 0: as many as are picked
        mutable int slot0Light = 0; ///< which picked pixel light its first slot holds (one-slot programs)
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
    // After a scene switch, the lit programs the new scene has not drawn with by this frame are let
    // go (linked again should it ever need them): a software rasteriser holds a megabyte or more of
    // compiled code for each, and the garage's per-pixel-fog pair is of no use to a race.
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
    GLuint starProg = 0, starVao = 0, starVbo = 0;
    bool starTried = false;
    GLint starViewProj = -1, starParams = -1;
    GLsizei starCount = 0;
    GLuint haloProg = 0;
    GLint haloViewProj = -1;
    GLuint uiProg = 0, uiCoverageProg = 0, uiSolidProg = 0, occluderProg = 0, uiLayerProg = 0;
    GLint uiScreen = -1, uiTex = -1, uiCoverageScreen = -1, uiSolidScreen = -1, occluderScreen = -1, uiLayerScreen = -1, uiLayerTex = -1;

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

    GLuint haloVao = 0, haloVbo = 0;
    std::vector<HaloVertex> haloVerts;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    size_t uiVboBytes = 0, uiIboBytes = 0;
    UiDrawList uiList;
    bool uiReady = false;                      ///< this frame's list is filled and uploaded
    uint32_t occluderFirst = 0, occluderCount = 0; ///< index range of the occluder quads
    std::vector<UiOccluder> occluderRects;     ///< as drawn (inset), window pixels from the top left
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

    std::string Header(const char* defines) const {
        std::string h = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
        h += defines;
        return h;
    }

    GLuint Link(const char* vs, const char* fs, const char* defines, std::string& error, bool lit = false) {
        std::string common = shaders::kCommon;
        if (lit) common += shaders::kLitCommon;
        GLuint v = Compile(GL_VERTEX_SHADER, Header(defines) + common + vs, error);
        if (!v) return 0;
        GLuint f = Compile(GL_FRAGMENT_SHADER, Header(defines) + common + fs, error);
        if (!f) {
            gl::DeleteShader(v);
            return 0;
        }
        GLuint p = gl::CreateProgram();
        gl::AttachShader(p, v);
        gl::AttachShader(p, f);
        gl::LinkProgram(p);
        gl::DeleteShader(v);
        gl::DeleteShader(f);
        GLint ok = 0;
        gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
            error = log;
            gl::DeleteProgram(p);
            return 0;
        }
        return p;
    }

    bool InitLit(LitProgram& lp, const std::string& defines, int fixedPixelLights, std::string& error) {
        lp.fixedPixelLights = fixedPixelLights;
        lp.id = Link(shaders::kLitVertex, shaders::kLitFragment, defines.c_str(), error, true);
        if (!lp.id) return false;
        auto u = [&](const char* n) { return gl::GetUniformLocation(lp.id, n); };
        lp.uModel = u("uModel");
        lp.uNormalMat = u("uNormalMat");
        lp.uViewProj = u("uViewProj");
        lp.uUvST = u("uUvST");
        lp.uVLightMask = u("uVLightMask");
        lp.uVLightPos = u("uVLightPos");
        lp.uVLightDir = u("uVLightDir");
        lp.uVLightColor = u("uVLightColor");
        lp.uShadowMat = u("uShadowMat");
        lp.uShadowMap = u("uShadowMap");
        lp.uShadowParams = u("uShadowParams");
        lp.uTex = u("uTex");
        lp.uBaseColor = u("uBaseColor");
        lp.uEmission = u("uEmission");
        lp.uSurface = u("uSurface");
        lp.uCamPos = u("uCamPos");
        lp.uCamFwd = u("uCamFwd");
        lp.uSunDir = u("uSunDir");
        lp.uSunColor = u("uSunColor");
        lp.uAmbSky = u("uAmbSky");
        lp.uAmbGround = u("uAmbGround");
        lp.uSkyTop = u("uSkyTop");
        lp.uSkyHorizon = u("uSkyHorizon");
        lp.uFog = u("uFog");
        lp.uFogColor = u("uFogColor");
        lp.uPLightMask = u("uPLightMask");
        lp.uPLightPos = u("uPLightPos");
        lp.uPLightDir = u("uPLightDir");
        lp.uPLightColor = u("uPLightColor");
        lp.uReceiveShadows = u("uReceiveShadows");
        lp.uSpecPower = u("uSpecPower");
        lp.uTexSrgb = u("uTexSrgb");
        lp.uTexMax = u("uTexMax");
        lp.uTexLo = u("uTexLo");
        lp.uTexHi = u("uTexHi");
        lp.uPLightCount = u("uPLightCount");
        lp.uVLightCount = u("uVLightCount");
        gl::UseProgram(lp.id);
        gl::Uniform1i(lp.uTex, 0);
        if (lp.uShadowMap >= 0) gl::Uniform1i(lp.uShadowMap, 1);
        return true;
    }

    void BuildSkyGrid() {
        const std::vector<float> pos = SkyGrid::Corners();
        const std::vector<uint16_t> idx = SkyGrid::Indices();
        skyIndexCount = GLsizei(idx.size());
        gl::GenVertexArrays(1, &skyVao);
        gl::GenBuffers(1, &skyVbo);
        gl::GenBuffers(1, &skyIbo);
        gl::GenBuffers(1, &skyCutIbo);
        skyCut.reserve(idx.size());
        gl::BindVertexArray(skyVao);
        gl::BindBuffer(GL_ARRAY_BUFFER, skyVbo);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(pos.size() * sizeof(float)), pos.data(), GL_STATIC_DRAW);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint16_t)), idx.data(),
                       GL_STATIC_DRAW);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        gl::BindVertexArray(0);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyCutIbo);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint16_t)), nullptr, GL_STREAM_DRAW);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

        const std::vector<float> stars = SkyGrid::Stars();
        starCount = GLsizei(stars.size() / 4);
        gl::GenVertexArrays(1, &starVao);
        gl::GenBuffers(1, &starVbo);
        gl::BindVertexArray(starVao);
        gl::BindBuffer(GL_ARRAY_BUFFER, starVbo);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(stars.size() * sizeof(float)), stars.data(), GL_STATIC_DRAW);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        gl::BindVertexArray(0);
    }

    bool InitSky(SkyProgram& sp, const char* defines, std::string& error) {
        sp.id = Link(shaders::kSkyVertex, shaders::kSkyFragment, defines, error);
        if (!sp.id) return false;
        auto u = [&](const char* n) { return gl::GetUniformLocation(sp.id, n); };
        sp.uInvViewProj = u("uInvViewProj");
        sp.uCamPos = u("uCamPos");
        sp.uSkyTop = u("uSkyTop");
        sp.uSkyHorizon = u("uSkyHorizon");
        sp.uSkyGround = u("uSkyGround");
        sp.uSunDir = u("uSunDir");
        sp.uSunColor = u("uSunColor");
        sp.uSun = u("uSun");
        sp.uFog = u("uFog");
        sp.uFogColor = u("uFogColor");
        return true;
    }

    bool LinkLit(int fog, int lighting, std::string& error) {
        litTried[fog][lighting] = true;
        const std::string vertexLitWithLights =
            "#define VERTEX_LIT 1\n#define PIXEL_LIGHTS " + std::to_string(kVertexLitPixelLights) + "\n";
        const std::string variants[kLightingKinds] = {"",
                                                      "#define SHADOWS 1\n",
                                                      "#define VERTEX_LIT 1\n",
                                                      vertexLitWithLights,
                                                      "#define VERTEX_LIT 1\n#define PIXEL_LIGHTS 1\n",
                                                      "#define VERTEX_LIT 1\n#define PIXEL_FOG 1\n",
                                                      "#define LIGHT_SLOTS 0\n",
                                                      "#define LIGHT_SLOTS 1\n",
                                                      "#define SHADOWS 1\n#define LIGHT_SLOTS 0\n",
                                                      "#define SHADOWS 1\n#define LIGHT_SLOTS 1\n"};
        int fixedLights = lighting == kPerVertexWithLights                               ? kVertexLitPixelLights
                          : lighting == kPerVertexWithLight || lighting == kPerPixelOneLight ||
                                    lighting == kShadowedOneLight
                              ? 1
                              : 0;
        std::string defines = variants[lighting] + (fog ? "#define FOG_EXP 1\n" : "");
        if (Shadowed(lighting) && shadowTapsLinked == 1) defines += "#define SHADOW_ONE_TAP 1\n";
        LitPair& pair = lit[fog][lighting];
        if (InitLit(pair[0], defines, fixedLights, error) &&
            InitLit(pair[1], defines + "#define NO_TEXTURE 1\n", fixedLights, error))
            return true;
        for (LitProgram& lp : pair) {
            if (lp.id) gl::DeleteProgram(lp.id);
            lp.id = 0;
        }
        return false;
    }

    /// The programs for a kind of fog and of lighting, linked on first use. Should a driver
    /// refuse one, the plain per-vertex pair (linked at start) draws instead.
    const LitPair& LitFor(int fog, int lighting) {
        litUsed[fog][lighting] = frameNumber;
        if (!litTried[fog][lighting]) {
            std::string error;
            if (!LinkLit(fog, lighting, error))
                Log::Error("Render", "lighting program " + std::to_string(fog) + "/" +
                                         std::to_string(lighting) + " does not build here (" + error +
                                         "); drawing with plain vertex lighting");
        }
        return lit[fog][lighting][0].id ? lit[fog][lighting] : lit[0][kPerVertex];
    }

    // Programs only some scenes or levels draw with are linked on first use: a software
    // rasteriser holds over half a megabyte for each, and a day race has no stars, nor Medium
    // shadows. A driver that refuses one draws without that layer.
    GLuint LinkOnce(bool& tried, const char* vs, const char* fs, const char* what) {
        tried = true;
        std::string error;
        GLuint prog = Link(vs, fs, "", error);
        if (!prog)
            Log::Error("Render", std::string(what) + " program does not build here (" + error + "); drawn without");
        return prog;
    }
    bool ShadowProgram() {
        if (!shadowTried &&
            (shadowProg = LinkOnce(shadowTried, shaders::kShadowVertex, shaders::kDepthOnlyFragment, "shadow"))) {
            shadowModel = gl::GetUniformLocation(shadowProg, "uModel");
            shadowViewProj = gl::GetUniformLocation(shadowProg, "uViewProj");
        }
        return shadowProg != 0;
    }
    bool UpscaleProgram(int filtered) {
        if (!upscaleTried[filtered]) {
            upscaleTried[filtered] = true;
            std::string error;
            upscaleProg[filtered] = Link(shaders::kUpscaleVertex, shaders::kUpscaleFragment,
                                         filtered ? "#define FILTERED 1\n" : "", error);
            if (!upscaleProg[filtered]) {
                Log::Error("Render", "upscale program does not build here (" + error + "); blitting instead");
            } else {
                upscaleMap[filtered] = gl::GetUniformLocation(upscaleProg[filtered], "uMap");
                upscaleTargetSize[filtered] = gl::GetUniformLocation(upscaleProg[filtered], "uTargetSize");
                if (!emptyVao) gl::GenVertexArrays(1, &emptyVao);
            }
        }
        return upscaleProg[filtered] != 0;
    }
    bool StarProgram() {
        if (!starTried && (starProg = LinkOnce(starTried, shaders::kStarVertex, shaders::kStarFragment, "star"))) {
            starViewProj = gl::GetUniformLocation(starProg, "uViewProj");
            starParams = gl::GetUniformLocation(starProg, "uStars");
        }
        return starProg != 0;
    }

    bool Init(std::string& error) {
        occluderRects.reserve(32);
        if (!LinkLit(0, kPerVertex, error)) return false;
        for (int disc = 0; disc < 2; ++disc)
            if (!InitSky(sky[disc], disc ? "#define SUN_DISC 1\n" : "", error)) return false;
        if (!gles) gl::Enable(GL_PROGRAM_POINT_SIZE); // ES always takes gl_PointSize
        haloProg = Link(shaders::kHaloVertex, shaders::kHaloFragment, "", error);
        uiProg = Link(shaders::kUiVertex, shaders::kUiFragment, "", error);
        uiCoverageProg = Link(shaders::kUiVertex, shaders::kUiCoverageFragment, "", error);
        uiSolidProg = Link(shaders::kUiVertex, shaders::kUiSolidFragment, "", error);
        occluderProg = Link(shaders::kOccluderVertex, shaders::kDepthOnlyFragment, "", error);
        uiLayerProg = Link(shaders::kUiVertex, shaders::kUiLayerFragment, "", error);
        if (!haloProg || !uiProg || !uiCoverageProg || !uiSolidProg || !occluderProg || !uiLayerProg) return false;
        uiLayerScreen = gl::GetUniformLocation(uiLayerProg, "uScreen");
        uiLayerTex = gl::GetUniformLocation(uiLayerProg, "uLayer");
        gl::UseProgram(uiLayerProg);
        gl::Uniform1i(uiLayerTex, 0);
        uiSolidScreen = gl::GetUniformLocation(uiSolidProg, "uScreen");
        occluderScreen = gl::GetUniformLocation(occluderProg, "uScreen");
        haloViewProj = gl::GetUniformLocation(haloProg, "uViewProj");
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
        gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(HaloVertex), (void*)offsetof(HaloVertex, rgba));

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
        gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), (void*)offsetof(UiVertex, rgba));
        gl::BindVertexArray(0);

        opaque.reserve(512);
        transparent.reserve(128);
        casters.reserve(512);
        haloVerts.reserve(6 * 64);
        picks.reserve(64);
        return true;
    }

    void FreeMesh(GpuMesh& m) {
        gl::DeleteVertexArrays(1, &m.vao);
        gl::DeleteBuffers(1, &m.vbo);
        gl::DeleteBuffers(1, &m.ibo);
    }

    void FreeTarget(Target& t) {
        if (t.fbo) gl::DeleteFramebuffers(1, &t.fbo);
        if (t.color && t.colorTexture) gl::DeleteTextures(1, &t.color);
        else if (t.color) gl::DeleteRenderbuffers(1, &t.color);
        if (t.depth) gl::DeleteRenderbuffers(1, &t.depth);
        t = Target{};
    }

    ~Impl() {
        for (auto& [k, m] : meshes) FreeMesh(m);
        for (auto& [k, t] : textures) gl::DeleteTextures(1, &t.id);
        for (auto& [k, t] : uiTextures) gl::DeleteTextures(1, &t.id);
        FreeTarget(scene);
        FreeTarget(resolve);
        FreeLayer();
        for (GLuint prog : upscaleProg)
            if (prog) gl::DeleteProgram(prog);
        if (emptyVao) gl::DeleteVertexArrays(1, &emptyVao);
        if (shadowFbo) gl::DeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) gl::DeleteTextures(1, &shadowTex);
        GLuint progs[] = {shadowProg, sky[0].id, sky[1].id, starProg,     haloProg,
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

    static float LongestEdge(const Mesh& m) {
        float longest = 0.0f;
        const size_t n = m.vertices.size();
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
            if (a >= n || b >= n || c >= n) continue;
            const Vector3 &pa = m.vertices[a], &pb = m.vertices[b], &pc = m.vertices[c];
            longest = std::max({longest, (pa - pb).SqrMagnitude(), (pb - pc).SqrMagnitude(), (pc - pa).SqrMagnitude()});
        }
        return std::sqrt(longest);
    }

    GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh) {
        auto it = meshes.find(mesh.get());
        if (it != meshes.end()) {
            if (!it->second.source.expired()) return &it->second;
            // Same address, different mesh: the old one died and this one took its place.
            FreeMesh(it->second);
            meshes.erase(it);
        }
        const Mesh& m = *mesh;
        if (m.vertices.empty() || m.indices.empty()) return nullptr;
        std::vector<Vertex> verts(m.vertices.size());
        for (size_t i = 0; i < verts.size(); ++i) {
            Vertex& v = verts[i];
            v.px = m.vertices[i].x;
            v.py = m.vertices[i].y;
            v.pz = m.vertices[i].z;
            Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3::Up();
            v.nx = n.x;
            v.ny = n.y;
            v.nz = n.z;
            Vector2 t = i < m.uv.size() ? m.uv[i] : Vector2{};
            v.u = t.x;
            v.v = t.y;
            v.rgba = i < m.colors.size() ? m.colors[i] : 0xFFFFFFFFu;
        }
        GpuMesh g;
        g.source = mesh;
        gl::GenVertexArrays(1, &g.vao);
        gl::GenBuffers(1, &g.vbo);
        gl::GenBuffers(1, &g.ibo);
        gl::BindVertexArray(g.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * 4), m.indices.data(), GL_STATIC_DRAW);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, px));
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, nx));
        gl::EnableVertexAttribArray(2);
        gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, u));
        gl::EnableVertexAttribArray(3);
        gl::VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), (void*)offsetof(Vertex, rgba));
        gl::BindVertexArray(0);
        g.indexCount = GLsizei(m.indices.size());
        g.longestEdge = LongestEdge(m);
        return &(meshes[mesh.get()] = g);
    }

    static TexelStats MeasureTexels(const Texture& tex) {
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

    /// The texture's GL name; `stats`, when given, gets what the lit programs need of its texels.
    GLuint TextureFor(const std::shared_ptr<const Texture>& tex, const TexelStats** stats = nullptr) {
        if (stats) *stats = &kWhiteTexels;
        if (!tex || tex->width <= 0 || tex->height <= 0 ||
            tex->pixels.size() < size_t(tex->width) * size_t(tex->height) * 4)
            return whiteTex;
        auto& g = textures[tex.get()];
        if (stats) *stats = &g.stats;
        if (g.id && !g.source.expired() && g.version == tex->version) return g.id;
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
        return g.id;
    }

    GLuint UiTextureFor(const UiImage* img) {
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

    bool EnsureTarget(Target& t, int w, int h, int samples) {
        if (t.fbo && t.w == w && t.h == h && t.samples == samples) return true;
        FreeTarget(t);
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
            FreeTarget(t);
        }
        return ok;
    }

    void FreeLayer() {
        if (layerFbo) gl::DeleteFramebuffers(1, &layerFbo);
        if (layerTex) gl::DeleteTextures(1, &layerTex);
        layerFbo = layerTex = 0;
        layerW = layerH = 0;
    }

    /// The interface layer at the drawable's size; false when the driver cannot render to it.
    bool EnsureLayer(int w, int h) {
        if (layerFbo && layerW == w && layerH == h) return true;
        if (layerBroken) return false;
        FreeLayer();
        gl::GenTextures(1, &layerTex);
        gl::BindTexture(GL_TEXTURE_2D, layerTex);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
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
        damage.Invalidate();
        return true;
    }

    bool EnsureShadowMap(int size) {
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
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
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

    // ---- per camera ----

    void PickLights(const Vector3& camPos, Light* sun, const QualitySettings::Level& q) {
        picks.clear();
        for (Light* l : Light::all()) {
            if (l == sun || l->intensity <= 0.0f || !l->gameObject()) continue;
            float lum = 0.3f * l->color.r + 0.59f * l->color.g + 0.11f * l->color.b;
            float score = l->intensity * lum;
            if (l->type != Light::Type::Directional) {
                float d = Vector3::Distance(l->gameObject()->position(), camPos);
                score /= 1.0f + std::max(0.0f, d - l->range) * 0.05f + d * 0.01f;
            } else {
                score += 100.0f;
            }
            if (l->renderMode == Light::RenderMode::ForcePixel) score += 1e6f;
            picks.push_back({l, score});
        }
        std::sort(picks.begin(), picks.end(), [](const LightPick& a, const LightPick& b) { return a.score > b.score; });
        pixelCount = vertexCount = 0;
        int maxPixel =
            std::min(q.pixelLightCount, q.perPixelLighting ? kMaxPixelLights : kVertexLitPixelLights);
        for (const LightPick& p : picks) {
            bool wantPixel = p.light->renderMode != Light::RenderMode::ForceVertex && pixelCount < maxPixel;
            LightSlot* slot = nullptr;
            if (wantPixel) slot = &pixel[pixelCount++];
            else if (vertexCount < kMaxVertexLights) slot = &vertexL[vertexCount++];
            else continue;
            Light* l = p.light;
            GameObject* go = l->gameObject();
            slot->light = l;
            Vector3 fwd = go->forward();
            if (l->type == Light::Type::Directional) {
                slot->pos[0] = -fwd.x, slot->pos[1] = -fwd.y, slot->pos[2] = -fwd.z, slot->pos[3] = 0.0f;
                slot->range = 1e9f;
            } else {
                Vector3 pos = go->position();
                slot->worldPos = pos;
                slot->range = std::max(l->range, 0.01f);
                slot->pos[0] = pos.x, slot->pos[1] = pos.y, slot->pos[2] = pos.z;
                slot->pos[3] = 1.0f / (slot->range * slot->range);
            }
            // The cone's soft edge runs from its outer cosine to 35 % of the way to the axis.
            const bool spot = l->type == Light::Type::Spot;
            const float outer =
                spot ? std::cos(Mathf::Clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::kDeg2Rad) : -2.0f;
            slot->dir[0] = fwd.x, slot->dir[1] = fwd.y, slot->dir[2] = fwd.z, slot->dir[3] = outer;
            slot->cone = spot && l->spotAngle < 179.0f;
            if (slot->cone) slot->spotCone = SpotCone::Of(slot->worldPos, fwd, go->right(), go->up(), l->spotAngle);
            Vector3 c = Lin(l->color, l->intensity);
            slot->color[0] = c.x, slot->color[1] = c.y, slot->color[2] = c.z;
            slot->color[3] = spot ? 1.0f / std::max(0.35f * (1.0f - outer), 1e-6f) : 1.0f;
        }
    }

    static int LightMask(const LightSlot* slots, int count, int layer, const Bounds& b) {
        int mask = 0;
        for (int i = 0; i < count; ++i) {
            const LightSlot& s = slots[i];
            if (!(s.light->cullingMask & (1u << layer))) continue;
            if (s.pos[3] > 0.0f && DistanceToBox(s.worldPos, b) > s.range) continue;
            if (s.cone && s.spotCone.Excludes(b)) continue;
            mask |= 1 << i;
        }
        return mask;
    }

    /// Whether `b` lies, as seen through `viewProj` in the window rectangle `view` (pixels from
    /// the top left), wholly behind one of the interface's opaque rectangles. Those are written at
    /// the near plane, so nothing behind them shows; culling it here saves its vertices and the
    /// rasteriser's setup of every triangle, which the depth test alone would still pay for.
    bool HiddenByUi(const Bounds& b, const Matrix4& viewProj, const UiOccluder& view) const {
        if (occluderRects.empty()) return false;
        UiOccluder box;
        if (!ScreenBox(b, viewProj, view, box)) return false;
        for (const UiOccluder& o : occluderRects)
            if (box.x0 >= o.x0 && box.x1 <= o.x1 && box.y0 >= o.y0 && box.y1 <= o.y1) return true;
        return false;
    }

    /// The rectangle `b` covers seen through `viewProj` in the rectangle `view` (pixels from the
    /// top left); false when it reaches behind the camera, where its outline is unbounded.
    static bool ScreenBox(const Bounds& b, const Matrix4& viewProj, const UiOccluder& view, UiOccluder& box) {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        const Vector3 mn = b.Min(), mx = b.Max();
        const float* m = viewProj.m;
        for (int i = 0; i < 8; ++i) {
            const float x = i & 1 ? mx.x : mn.x, y = i & 2 ? mx.y : mn.y, z = i & 4 ? mx.z : mn.z;
            const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
            if (cw <= 1e-4f) return false;
            const float nx = (m[0] * x + m[4] * y + m[8] * z + m[12]) / cw;
            const float ny = (m[1] * x + m[5] * y + m[9] * z + m[13]) / cw;
            const float px = view.x0 + (nx * 0.5f + 0.5f) * (view.x1 - view.x0);
            const float py = view.y1 - (ny * 0.5f + 0.5f) * (view.y1 - view.y0);
            x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
        box = {x0, y0, x1, y1};
        return true;
    }

    /// The pixels of the target that `bounds` may cover: the whole view when they reach behind
    /// the camera.
    UiDamage::PixelRect TargetBox(const Bounds& bounds) const {
        const UiOccluder view{float(splitView.x0), float(splitView.y0), float(splitView.x1), float(splitView.y1)};
        UiOccluder b;
        if (!ScreenBox(bounds, splitViewProj, view, b)) return splitView;
        return {int(std::floor(b.x0)), int(std::floor(b.y0)), int(std::ceil(b.x1)), int(std::ceil(b.y1))};
    }

    /// Which of this camera's items are drawn around the covered tiles (DrawAround), and where in
    /// those tiles the others need the occluders' depth: only there are the occluders drawn. The
    /// sky, the stars and the halos are always drawn around.
    void PlanAroundCovered() {
        occluderAreas.clear();
        if (!coveredTiles.any()) return;
        // Per covered rectangle, the bounds of what reaches into it: one draw each.
        occluderAreas.resize(coveredTiles.covered().size(), UiDamage::PixelRect{});
        for (std::vector<DrawItem>* list : {&opaque, &transparent})
            for (DrawItem& it : *list) {
                const UiDamage::PixelRect box = TargetBox(it.bounds);
                if (!coveredTiles.Touches(box)) continue;
                if (it.indexCount / 3 <= kMostTrianglesToSplit) {
                    it.around = true;
                    it.box = box;
                    continue;
                }
                for (size_t i = 0; i < occluderAreas.size(); ++i) {
                    const UiDamage::PixelRect& c = coveredTiles.covered()[i];
                    const UiDamage::PixelRect r{std::max(c.x0, box.x0), std::max(c.y0, box.y0),
                                                std::min(c.x1, box.x1), std::min(c.y1, box.y1)};
                    if (r.empty()) continue;
                    UiDamage::PixelRect& a = occluderAreas[i];
                    a = a.empty() ? r
                                  : UiDamage::PixelRect{std::min(a.x0, r.x0), std::min(a.y0, r.y0),
                                                        std::max(a.x1, r.x1), std::max(a.y1, r.y1)};
                }
            }
    }

    /// Runs `draw` once per rectangle the interface leaves uncovered that `box` overlaps, each
    /// scissored to it. Leaves the scissor off.
    template <class Draw>
    void DrawAround(const UiDamage::PixelRect& box, Draw&& draw) {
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
    template <class Draw>
    void DrawAroundIfCovered(Draw&& draw) {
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

    static float NearestDepth(const Bounds& b, const Vector3& camPos, const Vector3& fwd) {
        const Vector3& e = b.extents;
        return Vector3::Dot(b.center - camPos, fwd) -
               (e.x * std::fabs(fwd.x) + e.y * std::fabs(fwd.y) + e.z * std::fabs(fwd.z));
    }

    void SetView(const QualitySettings::Level& q) {
        const RenderSettings::State& rs = RenderSettings::Get();
        viewScale = rs.fog ? Mathf::Clamp(q.viewDistance, 0.1f, 1.0f) : 1.0f;
        fogHidesBeyond = rs.fog && rs.fogMode == RenderSettings::FogMode::Linear &&
                                 rs.fogEndDistance > rs.fogStartDistance
                             ? rs.fogEndDistance * viewScale
                             : 1e30f;
    }

    void Collect(const Camera& cam, const Frustum& fr, const Vector3& camPos, const Matrix4& viewProj,
                 const UiOccluder* uiView) {
        opaque.clear();
        transparent.clear();
        fogSlope = RenderSettings::MaxFogSlope() / viewScale;
        const Vector3 camFwd = cam.gameObject()->forward();
        for (MeshRenderer* r : MeshRenderer::all()) {
            if (!r->mesh) continue;
            GameObject* go = r->gameObject();
            int layer = go->layer();
            if (!(cam.cullingMask & (1u << layer))) continue;
            Bounds b = r->bounds();
            if (!fr.Visible(b) || NearestDepth(b, camPos, camFwd) > fogHidesBeyond ||
                (uiView && HiddenByUi(b, viewProj, *uiView))) {
                ++culled;
                continue;
            }
            float dist = Vector3::Distance(b.center, camPos);
            const std::shared_ptr<const Mesh>& mesh = r->meshAt(dist);
            if (!mesh) {
                ++culled;
                continue;
            }
            GpuMesh* gm = Upload(mesh);
            if (!gm) continue;
            std::vector<DrawItem>& list = r->material.kind == Material::Kind::Transparent ? transparent : opaque;
            const Vector3 scale = go->lossyScale();
            const Matrix4 model = Matrix4::TRS(go->position(), go->rotation(), scale);
            const float grow = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
            const bool fogPerPixel = gm->longestEdge * grow * fogSlope > kMaxFogPerTriangle;
            if (mesh->sections().size() > 1) {
                AddSections(list, {r, gm, model, b, dist, layer, 0, 0, 0, fogPerPixel}, *mesh, fr, camPos, viewProj,
                            uiView);
                continue;
            }
            list.push_back({r, gm, model, b, dist, layer, 0, gm->indexCount, LightMask(pixel, pixelCount, layer, b),
                            fogPerPixel});
        }
        std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.dist < b.dist; });
        std::sort(transparent.begin(), transparent.end(),
                  [](const DrawItem& a, const DrawItem& b) { return a.dist > b.dist; });
    }

    /// The visible sections of a mesh; those in a row that the same pixel lights reach are
    /// drawn as one.
    void AddSections(std::vector<DrawItem>& list, const DrawItem& whole, const Mesh& mesh, const Frustum& fr,
                     const Vector3& camPos, const Matrix4& viewProj, const UiOccluder* uiView) {
        DrawItem run = whole;
        bool open = false;
        auto close = [&] {
            if (!open) return;
            run.dist = Vector3::Distance(run.bounds.center, camPos);
            list.push_back(run);
            open = false;
        };
        for (const Mesh::Section& s : mesh.sections()) {
            const Bounds sb = MeshRenderer::WorldBounds(whole.model, s.bounds);
            if (!fr.Visible(sb) || (uiView && HiddenByUi(sb, viewProj, *uiView))) {
                close();
                continue;
            }
            const int mask = LightMask(pixel, pixelCount, whole.layer, sb);
            if (open && run.pixelMask == mask && GLsizei(s.firstIndex) == run.firstIndex + run.indexCount) {
                run.indexCount += GLsizei(s.indexCount);
                run.bounds.Encapsulate(sb);
                continue;
            }
            close();
            run.bounds = sb;
            run.firstIndex = GLsizei(s.firstIndex);
            run.indexCount = GLsizei(s.indexCount);
            run.pixelMask = mask;
            open = true;
        }
        close();
    }

    void CollectCasters(const Frustum& fr) {
        casters.clear();
        for (MeshRenderer* r : MeshRenderer::all()) {
            if (!r->mesh || !r->castShadows || r->material.kind != Material::Kind::Opaque) continue;
            Bounds b = r->bounds();
            if (!fr.Visible(b)) continue;
            GpuMesh* gm = Upload(r->mesh);
            if (!gm) continue;
            GameObject* go = r->gameObject();
            casters.push_back({r, gm, Matrix4::TRS(go->position(), go->rotation(), go->lossyScale()), b, 0.0f,
                               go->layer(), 0, gm->indexCount, 0});
        }
    }

    int culled = 0;
    int draws = 0;
    int tris = 0;

    bool RenderShadowMap(Light* sun, const Vector3& camPos, const Vector3& camFwd, const QualitySettings::Level& q,
                         Matrix4& shadowMat) {
        if (!ShadowProgram() || !EnsureShadowMap(q.shadowMapSize)) return false;
        float distance = q.shadowDistance;
        float radius = distance * 0.55f;
        Vector3 center = camPos + camFwd * (distance * 0.45f);
        Quaternion rot = sun->gameObject()->rotation();
        Matrix4 view = Matrix4::View(Vector3::Zero(), rot);
        Vector3 c = view.MultiplyPoint3x4(center);
        // Snap to whole texels so the shadow edges do not crawl as the camera moves.
        float texel = 2.0f * radius / float(q.shadowMapSize);
        c.x = std::floor(c.x / texel) * texel;
        c.y = std::floor(c.y / texel) * texel;
        Matrix4 proj = Matrix4::Ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - 300.0f,
                                      -c.z + 300.0f);
        Matrix4 vp = proj * view;
        Frustum fr;
        fr.From(vp);
        CollectCasters(fr);

        gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        gl::Viewport(0, 0, q.shadowMapSize, q.shadowMapSize);
        gl::Disable(GL_SCISSOR_TEST);
        gl::DepthMask(GL_TRUE);
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        gl::Enable(GL_DEPTH_TEST);
        gl::Disable(GL_CULL_FACE);
        gl::Enable(GL_POLYGON_OFFSET_FILL);
        gl::PolygonOffset(1.5f, 3.0f);
        gl::UseProgram(shadowProg);
        gl::UniformMatrix4fv(shadowViewProj, 1, GL_FALSE, vp.m);
        for (const DrawItem& it : casters) {
            gl::UniformMatrix4fv(shadowModel, 1, GL_FALSE, it.model.m);
            gl::BindVertexArray(it.mesh->vao);
            gl::DrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
            ++draws;
        }
        gl::Disable(GL_POLYGON_OFFSET_FILL);
        gl::Enable(GL_CULL_FACE);
        Matrix4 bias;
        bias.m[0] = bias.m[5] = bias.m[10] = 0.5f;
        bias.m[12] = bias.m[13] = bias.m[14] = 0.5f;
        shadowMat = bias * vp;
        return true;
    }

    void SetFrameUniforms(const LitProgram& lp, const Matrix4& viewProj, const Vector3& camPos,
                          const Vector3& camFwd, Light* sun, bool shadowsOn, const Matrix4& shadowMat,
                          const QualitySettings::Level& q) {
        const RenderSettings::State& rs = RenderSettings::Get();
        gl::UseProgram(lp.id);
        gl::UniformMatrix4fv(lp.uViewProj, 1, GL_FALSE, viewProj.m);
        gl::Uniform3f(lp.uCamPos, camPos.x, camPos.y, camPos.z);
        if (lp.uCamFwd >= 0) gl::Uniform3f(lp.uCamFwd, camFwd.x, camFwd.y, camFwd.z);
        Vector3 sunDir{0, 1, 0}, sunCol{0, 0, 0};
        if (sun) {
            sunDir = -sun->gameObject()->forward();
            sunCol = Lin(sun->color, sun->intensity);
        }
        gl::Uniform3f(lp.uSunDir, sunDir.x, sunDir.y, sunDir.z);
        gl::Uniform3f(lp.uSunColor, sunCol.x, sunCol.y, sunCol.z);
        Vector3 a = Lin(rs.ambientSkyColor, rs.ambientIntensity), g = Lin(rs.ambientGroundColor, rs.ambientIntensity);
        gl::Uniform3f(lp.uAmbSky, a.x, a.y, a.z);
        gl::Uniform3f(lp.uAmbGround, g.x, g.y, g.z);
        Vector3 st = Lin(rs.skyTopColor), sh = Lin(rs.skyHorizonColor);
        if (rs.fog) sh = Lin(rs.fogColor);
        gl::Uniform3f(lp.uSkyTop, st.x, st.y, st.z);
        gl::Uniform3f(lp.uSkyHorizon, sh.x, sh.y, sh.z);
        // Terms of the shader's FogAmount: linear ramp d * x + y; exponential 1 - 2^-(t or t²), t = d * z.
        float fog[4] = {0, 0, 0, 0};
        if (rs.fog) {
            constexpr float kLog2e = 1.44269504f;
            switch (rs.fogMode) {
            case RenderSettings::FogMode::Linear: {
                float span = std::max(rs.fogEndDistance - rs.fogStartDistance, 1e-3f);
                fog[0] = 1.0f / (span * viewScale);
                fog[1] = -rs.fogStartDistance / span;
                break;
            }
            case RenderSettings::FogMode::Exponential: fog[2] = rs.fogDensity * kLog2e / viewScale; break;
            default:
                fog[2] = rs.fogDensity * std::sqrt(kLog2e) / viewScale;
                fog[3] = 1.0f;
                break;
            }
        }
        gl::Uniform4f(lp.uFog, fog[0], fog[1], fog[2], fog[3]);
        Vector3 fc = Lin(rs.fogColor);
        gl::Uniform3f(lp.uFogColor, fc.x, fc.y, fc.z);
        float buf[4 * kMaxPixelLights * 3] = {};
        for (int i = 0; i < pixelCount; ++i) {
            std::memcpy(&buf[i * 4], pixel[i].pos, 16);
            std::memcpy(&buf[(kMaxPixelLights + i) * 4], pixel[i].dir, 16);
            std::memcpy(&buf[(2 * kMaxPixelLights + i) * 4], pixel[i].color, 16);
        }
        gl::Uniform1i(lp.uPLightCount, pixelCount);
        gl::Uniform1i(lp.uVLightCount, vertexCount);
        // The fixed-count program reads every slot it has: the ones without a light stay black.
        int slots = lp.fixedPixelLights > 0 ? lp.fixedPixelLights : pixelCount;
        lp.slot0Light = 0;
        if (slots > 0) {
            gl::Uniform4fv(lp.uPLightPos, slots, &buf[0]);
            gl::Uniform4fv(lp.uPLightDir, slots, &buf[kMaxPixelLights * 4]);
            gl::Uniform4fv(lp.uPLightColor, slots, &buf[2 * kMaxPixelLights * 4]);
        }
        for (int i = 0; i < vertexCount; ++i) {
            std::memcpy(&buf[i * 4], vertexL[i].pos, 16);
            std::memcpy(&buf[(kMaxVertexLights + i) * 4], vertexL[i].dir, 16);
            std::memcpy(&buf[(2 * kMaxVertexLights + i) * 4], vertexL[i].color, 16);
        }
        if (vertexCount > 0) {
            gl::Uniform4fv(lp.uVLightPos, vertexCount, &buf[0]);
            gl::Uniform4fv(lp.uVLightDir, vertexCount, &buf[kMaxVertexLights * 4]);
            gl::Uniform4fv(lp.uVLightColor, vertexCount, &buf[2 * kMaxVertexLights * 4]);
        }
        if (shadowsOn) {
            gl::UniformMatrix4fv(lp.uShadowMat, 1, GL_FALSE, shadowMat.m);
            float strength = sun && sun->shadows == Light::Shadows::Hard ? 0.9f : 0.82f;
            float texel = (sun && sun->shadows == Light::Shadows::Hard ? 0.6f : 1.3f) / float(q.shadowMapSize);
            gl::Uniform4f(lp.uShadowParams, texel, strength, q.shadowDistance * 0.75f, q.shadowDistance);
            gl::ActiveTexture(GL_TEXTURE1);
            gl::BindTexture(GL_TEXTURE_2D, shadowTex);
            gl::ActiveTexture(GL_TEXTURE0);
        }
    }

    /// The lit programs of a camera's pass. `base` draws the items; when lit per vertex,
    /// `withLights` draws those that two or more pixel lights reach and `withLight` those that
    /// one reaches (each none when no item can need it), `pixelFog` those fogged per pixel.
    struct LitSet {
        const LitPair* base;
        const LitPair* withLights;
        const LitPair* withLight;
        const LitPair* pixelFog;
    };

    void DrawItems(const LitSet& programs, const std::vector<DrawItem>& items) {
        const LitPair* withLights = programs.withLights;
        const LitPair* withLight = programs.withLight;
        GLuint lastVao = 0, lastTex = 0;
        const LitProgram* current = nullptr;
        const bool grainAsMean = software && !QualitySettings::current().perPixelLighting;
        for (const DrawItem& it : items) {
            const Material& m = it.r->material;
            int pixelMask = it.pixelMask;
            const TexelStats* texels = &kWhiteTexels;
            GLuint tex = TextureFor(m.mainTexture, &texels);
            // On a software rasteriser the asphalt's grain alone cost a day race about 15 % of its
            // frames; lit per vertex, its mean colour reads much the same.
            Vector3 bc = Lin(m.color());
            if (grainAsMean && m.mainTexture && m.mainTexture->grain) {
                bc = {bc.x * texels->mean[0], bc.y * texels->mean[1], bc.z * texels->mean[2]};
                texels = &kWhiteTexels;
                tex = whiteTex;
            }
            const bool single = withLight && pixelMask && (pixelMask & (pixelMask - 1)) == 0;
            const LitPair* lit = single ? withLight : pixelMask ? withLights : nullptr;
            const LitPair& pair = lit                                   ? *lit
                                  : it.fogPerPixel && programs.pixelFog ? *programs.pixelFog
                                                                        : *programs.base;
            const LitProgram* want = &pair[tex == whiteTex ? 1 : 0];
            if (want != current) {
                current = want;
                gl::UseProgram(current->id);
            }
            const LitProgram& lp = *current;
            if (single) {
                int light = std::countr_zero(unsigned(pixelMask));
                if (lp.slot0Light != light) {
                    gl::Uniform4fv(lp.uPLightPos, 1, pixel[light].pos);
                    gl::Uniform4fv(lp.uPLightDir, 1, pixel[light].dir);
                    gl::Uniform4fv(lp.uPLightColor, 1, pixel[light].color);
                    lp.slot0Light = light;
                }
                pixelMask = 1;
            }
            gl::UniformMatrix4fv(lp.uModel, 1, GL_FALSE, it.model.m);
            GameObject* go = it.r->gameObject();
            Vector3 s = go->lossyScale();
            auto inv = [](float v) { return std::fabs(v) > 1e-8f ? 1.0f / v : 0.0f; };
            Matrix4 nm = Matrix4::TRS(Vector3::Zero(), go->rotation(), {inv(s.x), inv(s.y), inv(s.z)});
            float n3[9] = {nm.m[0], nm.m[1], nm.m[2], nm.m[4], nm.m[5], nm.m[6], nm.m[8], nm.m[9], nm.m[10]};
            gl::UniformMatrix3fv(lp.uNormalMat, 1, GL_FALSE, n3);
            gl::Uniform4f(lp.uBaseColor, bc.x, bc.y, bc.z, m.color().a);
            Vector3 em = Lin(m.emissionColor());
            gl::Uniform3f(lp.uEmission, em.x, em.y, em.z);
            float smoothness = Mathf::Clamp01(m.smoothness);
            gl::Uniform3f(lp.uSurface, smoothness, Mathf::Clamp01(m.metallic),
                          m.kind == Material::Kind::Emissive ? 1.0f : 0.0f);
            gl::Uniform1f(lp.uSpecPower, std::exp2(smoothness * 10.0f + 1.0f));
            gl::Uniform4f(lp.uUvST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                          m.mainTextureOffset.y);
            gl::Uniform1i(lp.uPLightMask, pixelMask);
            gl::Uniform1i(lp.uVLightMask, LightMask(vertexL, vertexCount, it.layer, it.bounds));
            gl::Uniform1i(lp.uReceiveShadows, it.r->receiveShadows ? 1 : 0);
            gl::Uniform1i(lp.uTexSrgb, m.mainTexture && m.mainTexture->srgb ? 1 : 0);
            if (lp.uTexMax >= 0) gl::Uniform3fv(lp.uTexMax, 1, texels->brightest);
            if (lp.uTexLo >= 0) {
                gl::Uniform3fv(lp.uTexLo, 1, texels->low);
                gl::Uniform3fv(lp.uTexHi, 1, texels->high);
            }
            if (tex != lastTex) {
                gl::BindTexture(GL_TEXTURE_2D, tex);
                lastTex = tex;
            }
            if (it.mesh->vao != lastVao) {
                gl::BindVertexArray(it.mesh->vao);
                lastVao = it.mesh->vao;
            }
            const void* first = reinterpret_cast<const void*>(uintptr_t(it.firstIndex) * sizeof(uint32_t));
            auto draw = [&] { gl::DrawElements(GL_TRIANGLES, it.indexCount, GL_UNSIGNED_INT, first); };
            if (it.around) {
                DrawAround(it.box, draw);
            } else {
                draw();
                ++draws;
            }
            tris += it.indexCount / 3;
            trianglesUnflushed += it.indexCount / 3;
            FlushBatch(false);
        }
    }

    /// Whether any of the sun's disc, the directions within its angular radius of `toSun`, lies
    /// inside the view's side planes (a direction is a point at infinity: only the planes'
    /// normals matter, and the far plane does not apply to the sky).
    static bool SunOnScreen(const Frustum& fr, const Vector3& toSun, float sunSize) {
        if (sunSize <= 0.0f) return false;
        // The shader's disc edge: cos(angle) = 1 - 0.00012 size², so angle ≈ 0.0155 size; twice
        // that and a little more covers the smoothed rim.
        float reach = std::sin(std::min(0.035f * sunSize + 0.005f, 1.5f));
        for (int i = 0; i < 4; ++i)
            if (Vector3::Dot(fr.p[i].n, toSun) < -reach) return false;
        return true;
    }

    /// `pixelsPerRadian`: how big the view's centre draws an angle, for the stars' size.
    void DrawSky(const Matrix4& viewProj, const Frustum& fr, const Vector3& camPos, Light* sun,
                 const UiOccluder* uiView, float pixelsPerRadian) {
        const RenderSettings::State& rs = RenderSettings::Get();
        Vector3 sd{0, 1, 0}, sc{0, 0, 0};
        float sunSize = 0.0f;
        if (sun) {
            sd = -sun->gameObject()->forward();
            sc = Lin(sun->color, std::min(sun->intensity, 1.5f));
            sunSize = rs.sunSize;
        }
        const SkyProgram& sp = sky[SunOnScreen(fr, sd, sunSize) ? 1 : 0];
        gl::UseProgram(sp.id);
        Matrix4 inv = viewProj.Inverse();
        gl::UniformMatrix4fv(sp.uInvViewProj, 1, GL_FALSE, inv.m);
        gl::Uniform3f(sp.uCamPos, camPos.x, camPos.y, camPos.z);
        Vector3 t = Lin(rs.skyTopColor), h = Lin(rs.skyHorizonColor), g = Lin(rs.skyGroundColor);
        gl::Uniform3f(sp.uSkyTop, t.x, t.y, t.z);
        gl::Uniform3f(sp.uSkyHorizon, h.x, h.y, h.z);
        gl::Uniform3f(sp.uSkyGround, g.x, g.y, g.z);
        gl::Uniform3f(sp.uSunDir, sd.x, sd.y, sd.z);
        gl::Uniform3f(sp.uSunColor, sc.x, sc.y, sc.z);
        gl::Uniform2f(sp.uSun, sunSize, rs.starIntensity);
        gl::Uniform4f(sp.uFog, rs.fog ? 1.0f : 0.0f, 0, 0, 0);
        Vector3 fc = Lin(rs.fogColor);
        gl::Uniform3f(sp.uFogColor, fc.x, fc.y, fc.z);
        gl::DepthMask(GL_FALSE);
        gl::DepthFunc(GL_LEQUAL);
        gl::BindVertexArray(skyVao);
        // Where the ground covers the screen's lower part, the rows there would only be
        // rasterised to fail the depth test: a software rasteriser pays for that per pixel too.
        const int firstRow = rs.groundHidesLowerSky ? SkyGrid::FirstVisibleRow(inv, camPos) : 0;
        const auto skipped = GLsizei(firstRow * SkyGrid::kIndicesPerRow);
        if (uiView && !occluderRects.empty() && skipped < skyIndexCount) {
            // The same for the cells behind the interface's opaque panels.
            SkyGrid::IndicesOutside(firstRow, occluderRects, *uiView, skyCut);
            if (!skyCut.empty()) {
                gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyCutIbo);
                gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(skyCut.size() * sizeof(uint16_t)),
                                  skyCut.data());
                DrawAroundIfCovered(
                    [&] { gl::DrawElements(GL_TRIANGLES, GLsizei(skyCut.size()), GL_UNSIGNED_SHORT, nullptr); });
                gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo);
            }
        } else if (skipped < skyIndexCount) {
            DrawAroundIfCovered([&] {
                gl::DrawElements(GL_TRIANGLES, skyIndexCount - skipped, GL_UNSIGNED_SHORT,
                                 (void*)(uintptr_t(skipped) * sizeof(uint16_t)));
            });
        }
        if (rs.starIntensity > 0.0f && starCount > 0 && firstRow < SkyGrid::kRows && StarProgram())
            DrawStars(viewProj, rs.starIntensity, pixelsPerRadian);
        gl::DepthFunc(GL_LESS);
        gl::DepthMask(GL_TRUE);
    }

    /// The stars over the sky just drawn, where nothing nearer covers it. Each is a point as big
    /// as the sky cell it stands for.
    void DrawStars(const Matrix4& viewProj, float intensity, float pixelsPerRadian) {
        const float size = std::max(1.0f, pixelsPerRadian / float(SkyGrid::kStarCells));
        gl::UseProgram(starProg);
        gl::UniformMatrix4fv(starViewProj, 1, GL_FALSE, viewProj.m);
        gl::Uniform2f(starParams, intensity, size);
        gl::Enable(GL_BLEND);
        gl::BlendFunc(GL_ONE, GL_ONE);
        gl::BindVertexArray(starVao);
        DrawAroundIfCovered([&] { gl::DrawArrays(GL_POINTS, 0, starCount); });
        gl::Disable(GL_BLEND);
    }

    void DrawHalos(const Camera& cam, const Matrix4& viewProj, const Vector3& camPos) {
        haloVerts.clear();
        GameObject* cgo = cam.gameObject();
        Vector3 right = cgo->right(), up = cgo->up();
        for (Halo* h : Halo::all()) {
            GameObject* go = h->gameObject();
            if (!go || !(cam.cullingMask & (1u << go->layer())) || h->size <= 0.0f) continue;
            Vector3 p = go->position();
            Vector3 toCam = camPos - p;
            float d = toCam.Magnitude();
            if (d < 0.01f || d > cam.farClipPlane) continue;
            float fade = 1.0f - RenderSettings::FogAmount(d / viewScale);
            float a = Mathf::Clamp01(h->color.a * fade);
            if (a <= 0.004f) continue;
            // Pull the sprite towards the camera so the lamp's own geometry does not cut it.
            p = p + toCam / d * std::min(h->size * 0.6f, d * 0.5f);
            uint32_t rgba = PackColor(h->color.r, h->color.g, h->color.b, a);
            Vector3 r = right * h->size, u = up * h->size;
            HaloVertex q[4] = {{p.x - r.x - u.x, p.y - r.y - u.y, p.z - r.z - u.z, 0, 0, rgba},
                               {p.x + r.x - u.x, p.y + r.y - u.y, p.z + r.z - u.z, 1, 0, rgba},
                               {p.x + r.x + u.x, p.y + r.y + u.y, p.z + r.z + u.z, 1, 1, rgba},
                               {p.x - r.x + u.x, p.y - r.y + u.y, p.z - r.z + u.z, 0, 1, rgba}};
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int i : order) haloVerts.push_back(q[i]);
        }
        if (haloVerts.empty()) return;
        gl::UseProgram(haloProg);
        gl::UniformMatrix4fv(haloViewProj, 1, GL_FALSE, viewProj.m);
        gl::BindVertexArray(haloVao);
        gl::BindBuffer(GL_ARRAY_BUFFER, haloVbo);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(haloVerts.size() * sizeof(HaloVertex)), haloVerts.data(),
                       GL_STREAM_DRAW);
        gl::Enable(GL_BLEND);
        gl::BlendFunc(GL_ONE, GL_ONE);
        gl::DepthMask(GL_FALSE);
        gl::Disable(GL_CULL_FACE);
        DrawAroundIfCovered([&] { gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(haloVerts.size())); });
        gl::Enable(GL_CULL_FACE);
        gl::DepthMask(GL_TRUE);
        gl::Disable(GL_BLEND);
    }

    void PushRect(float x0, float y0, float x1, float y1) {
        auto base = uint32_t(uiList.vertices.size());
        uiList.vertices.push_back({x0, y0, 0, 0, 0});
        uiList.vertices.push_back({x1, y0, 0, 0, 0});
        uiList.vertices.push_back({x1, y1, 0, 0, 0});
        uiList.vertices.push_back({x0, y1, 0, 0, 0});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) uiList.indices.push_back(base + i);
    }

    /// Fills and uploads the interface before the scene is drawn, so that its opaque rectangles
    /// can keep the scene from shading what they cover. `inset` pulls each occluder in, in window
    /// pixels, so a filtered upscale never samples a scene texel that was not drawn.
    void PrepareUi(int W, int H, float inset, int screenAge) {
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
            damage.Update(uiList, W, H, screenAge);
            // Atlases stay in use while the layer shows them, drawn again or not.
            for (const UiDrawCommand& c : uiList.commands)
                if (c.texture)
                    if (auto it = uiTextures.find(c.texture); it != uiTextures.end()) it->second.lastFrame = frameNumber;
        }
        occluderFirst = uint32_t(uiList.indices.size());
        for (const UiOccluder& o : uiList.occluders) {
            float x0 = o.x0 + inset, y0 = o.y0 + inset, x1 = o.x1 - inset, y1 = o.y1 - inset;
            if (x1 <= x0 || y1 <= y0) continue;
            occluderRects.push_back({x0, y0, x1, y1});
            PushRect(x0, y0, x1, y1);
            occluderCount += 6;
        }
        compositeFirst = uint32_t(uiList.indices.size());
        if (layerOk) {
            for (const auto* tiles : {&damage.blended(), &damage.opaqueToCopy()})
                for (const UiDamage::PixelRect& r : *tiles)
                    PushRect(float(r.x0), float(r.y0), float(r.x1), float(r.y1));
        }
        gl::BindVertexArray(uiVao);
        gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo);
        size_t vb = uiList.vertices.size() * sizeof(UiVertex), ib = uiList.indices.size() * 4;
        if (vb > uiVboBytes) {
            uiVboBytes = vb * 2;
            gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVboBytes), nullptr, GL_STREAM_DRAW);
        }
        gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vb), uiList.vertices.data());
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

    /// Clears the damaged rectangles of the layer and draws the interface into them again.
    void RedrawLayer(int W, int H) {
        if (damage.damaged().empty()) return;
        gl::BindFramebuffer(GL_FRAMEBUFFER, layerFbo);
        gl::Viewport(0, 0, W, H);
        gl::Disable(GL_DEPTH_TEST);
        gl::Disable(GL_CULL_FACE);
        gl::DepthMask(GL_FALSE);
        gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl::ClearColor(0, 0, 0, 0);
        // Blending into a transparent layer keeps colour premultiplied by coverage and alpha as
        // coverage, so laying it over the scene with (1, 1 - alpha) gives what drawing each shape
        // over the scene would.
        for (const UiDamage::PixelRect& r : damage.damaged()) {
            gl::Enable(GL_SCISSOR_TEST);
            ScissorTo(r, H);
            gl::Clear(GL_COLOR_BUFFER_BIT);
            DrawUiCommands(W, H, &r); // leaves the scissor off
        }
        gl::Disable(GL_BLEND);
        gl::DepthMask(GL_TRUE);
        gl::BindVertexArray(0);
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    /// Writes the occluders at the near plane into the depth buffer just cleared for a camera.
    void DrawOccluders(int W, int H, int targetW, int targetH) {
        if (!uiReady || occluderCount == 0) return;
        gl::Viewport(0, 0, targetW, targetH);
        gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        gl::Enable(GL_DEPTH_TEST);
        gl::DepthFunc(GL_ALWAYS);
        gl::DepthMask(GL_TRUE);
        gl::Disable(GL_CULL_FACE);
        gl::Disable(GL_BLEND);
        gl::UseProgram(occluderProg);
        gl::Uniform2f(occluderScreen, float(W), float(H));
        gl::BindVertexArray(uiVao);
        auto draw = [&] {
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

    /// Draws the interface's commands with its programs; only those touching `area` (window
    /// pixels from the top left), scissored to it, when one is given. Leaves blending on and the scissor off.
    void DrawUiCommands(int W, int H, const UiDamage::PixelRect* area) {
        gl::UseProgram(uiSolidProg);
        gl::Uniform2f(uiSolidScreen, float(W), float(H));
        gl::UseProgram(uiCoverageProg);
        gl::Uniform2f(uiCoverageScreen, float(W), float(H));
        gl::UseProgram(uiProg);
        gl::Uniform2f(uiScreen, float(W), float(H));
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::BindVertexArray(uiVao);
        GLuint lastProg = uiProg, lastTex = ~0u;
        bool scissor = area != nullptr, blending = true;
        if (scissor) gl::Enable(GL_SCISSOR_TEST);
        else gl::Disable(GL_SCISSOR_TEST);
        const std::vector<UiDamage::PixelRect>& bounds = damage.commandBounds();
        for (size_t i = 0; i < uiList.commands.size(); ++i) {
            const UiDrawCommand& c = uiList.commands[i];
            if (c.indexCount == 0 || size_t(c.firstIndex) + c.indexCount > occluderFirst) continue;
            if (area && (i >= bounds.size() || !bounds[i].Overlaps(*area))) continue;
            const UiDamage::PixelRect s =
                UiDamage::ClipOf(c, area ? *area : UiDamage::PixelRect{0, 0, W, H});
            if (s.empty()) continue;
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
                if (blending) gl::Enable(GL_BLEND);
                else gl::Disable(GL_BLEND);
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

    void DrawUi(int W, int H) {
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
                if (frameNumber - it->second.lastFrame > 600) {
                    gl::DeleteTextures(1, &it->second.id);
                    it = uiTextures.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    void FreeLit(int fog, int lighting) {
        for (LitProgram& lp : lit[fog][lighting]) {
            if (lp.id) gl::DeleteProgram(lp.id);
            lp = LitProgram{};
        }
        litTried[fog][lighting] = false;
    }

    void SweepPrograms() {
        for (int fog = 0; fog < 2; ++fog)
            for (int lighting = 0; lighting < kLightingKinds; ++lighting) {
                if ((fog == 0 && lighting == kPerVertex) || !litTried[fog][lighting]) continue; // the fallback stays
                if (litUsed[fog][lighting] > sceneSwitchFrame) continue;
                FreeLit(fog, lighting);
            }
    }

    /// The shadowed programs are built for one shadow filter: a level with the other links them again.
    void MatchShadowFilter(int taps) {
        if (taps == shadowTapsLinked) return;
        for (int fog = 0; fog < 2; ++fog)
            for (int lighting = 0; lighting < kLightingKinds; ++lighting)
                if (Shadowed(lighting) && litTried[fog][lighting]) FreeLit(fog, lighting);
        shadowTapsLinked = taps;
    }

    DynamicResolution dynamicResolution;
    std::chrono::steady_clock::time_point lastFrameStart{};

    /// The scale of the level's resolution for this frame: on a software rasteriser at a level
    /// with a frame rate to hold, what the frames so far leave room for; else 1. Frames are timed
    /// start to start on the wall clock, since what is held is the rate the player sees.
    float FollowFrameRate(bool dynamic, const QualitySettings::Level& q) {
        const auto now = std::chrono::steady_clock::now();
        const bool timed = lastFrameStart != std::chrono::steady_clock::time_point{};
        const double seconds = std::chrono::duration<double>(now - lastFrameStart).count();
        lastFrameStart = now;
        if (!dynamic) {
            dynamicResolution.SetTarget(0.0f, 1.0f);
            return 1.0f;
        }
        dynamicResolution.SetTarget(q.dynamicFps, q.minResolutionScale);
        if (timed) dynamicResolution.AddFrame(seconds);
        return dynamicResolution.scale();
    }

    /// `screenAge`: how many frames ago the picture the default framebuffer holds was finished
    /// (0 when unknown).
    void Frame(int W, int H, int screenAge, RenderStats& stats) {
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
        StableSortSmall(cameras.begin(), cameras.end(),
                        [](Camera* a, Camera* b) { return a->depth < b->depth; });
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
                shadowsOn = RenderShadowMap(sun, camPos, cgo->forward(), q, shadowMat);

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
            } else if (cam->clearFlags == Camera::ClearFlags::Skybox || cam->clearFlags == Camera::ClearFlags::Depth) {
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
            const bool pixelFogged = perVertex && (std::any_of(opaque.begin(), opaque.end(), needsPixelFog) ||
                                                   std::any_of(transparent.begin(), transparent.end(), needsPixelFog));
            const LitPair* pixelFog = pixelFogged ? &LitFor(fog, kPerVertexPixelFog) : nullptr;
            const LitSet programs{&lp, withLights, withLight, pixelFog};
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
                gl::Uniform4f(upscaleMap[filtered], float(sw) / float(W), float(sh) / float(H), float(sw), float(sh));
                gl::Uniform2f(upscaleTargetSize[filtered], float(from->w), float(from->h));
                gl::ActiveTexture(GL_TEXTURE0);
                gl::BindTexture(GL_TEXTURE_2D, from->color);
                gl::BindVertexArray(emptyVao);
            }
            auto blit = [&] {
                if (pass) gl::DrawArrays(GL_TRIANGLES, 0, 3);
                else gl::BlitFramebuffer(0, 0, sw, sh, 0, 0, W, H, GL_COLOR_BUFFER_BIT, filter);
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
                for (const LitProgram& lp : pair) stats.litPrograms += lp.id ? 1 : 0;
        auto targetBytes = [](const Target& t) {
            return t.fbo ? int64_t(t.w) * t.h * std::max(t.samples, 1) * 8 : int64_t(0); // RGBA8 + depth
        };
        stats.offscreenBytes = targetBytes(scene) + targetBytes(resolve) +
                               (shadowTex ? int64_t(shadowSize) * shadowSize * 4 : int64_t(0));
    }
};

Matrix4 Matrix4::Inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4 r;
    if (std::fabs(det) < 1e-20f) return r;
    det = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
    return r;
}

GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(bool gles, std::string& error) {
    impl_ = std::make_unique<Impl>();
    impl_->gles = gles;
    const GLubyte* name = gl::GetString(GL_RENDERER);
    rendererName_ = name ? reinterpret_cast<const char*>(name) : "unknown";
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (rendererName_.find(soft) != std::string::npos) impl_->software = true;
    if (!impl_->Init(error)) {
        impl_.reset();
        return false;
    }
    return true;
}

void GlRenderer::RenderFrame(int w, int h, int screenAge) {
    if (impl_ && w > 0 && h > 0) impl_->Frame(w, h, screenAge, stats_);
}

bool GlRenderer::ReadBack(int w, int h, std::vector<uint8_t>& rgba) {
    if (!impl_ || w <= 0 || h <= 0) return false;
    std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl::ReadBuffer(GL_BACK);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (gl::GetError() != GL_NO_ERROR) return false;
    rgba.resize(raw.size());
    size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(&rgba[size_t(y) * row], &raw[size_t(h - 1 - y) * row], row);
    return true;
}

void GlRenderer::SweepCaches() {
    if (!impl_) return;
    // A new scene's images may take the addresses of freed ones: draw the whole layer again.
    impl_->damage.Invalidate();
    // The interface's textures are made again from their images on first use: the last scene's
    // (its glyph pages above all, which the font library lets go of on a switch) go now, not
    // ten seconds into the next scene.
    for (auto& [image, texture] : impl_->uiTextures) gl::DeleteTextures(1, &texture.id);
    impl_->uiTextures.clear();
    impl_->sceneSwitchFrame = impl_->frameNumber;
    impl_->programSweepDue = true;
    // The load's long frame says nothing of what the new scene costs.
    impl_->dynamicResolution.Restart();
    impl_->lastFrameStart = {};
    for (auto it = impl_->meshes.begin(); it != impl_->meshes.end();)
        if (it->second.source.expired()) {
            impl_->FreeMesh(it->second);
            it = impl_->meshes.erase(it);
        } else {
            ++it;
        }
    for (auto it = impl_->textures.begin(); it != impl_->textures.end();)
        if (it->second.source.expired()) {
            gl::DeleteTextures(1, &it->second.id);
            it = impl_->textures.erase(it);
        } else {
            ++it;
        }
}

} // namespace pf
