/*
 * Builds the renderer's shader programs from shared sources and preprocessor defines, and frees
 * them again. Most are built on first use and guarded by a tried flag, so that a failed build is
 * neither repeated nor logged every frame. Freeing a program clears its flag, and the next use
 * builds it again. Lit programs come in pairs, with and without a texture, and LitFor falls back
 * to the plain per-vertex pair when a variant does not build.
 */
#include "platform/render/GlRendererImpl.h"

namespace pf {

namespace {

// Does not ask whether the compile worked, as that would wait for the driver; a failure shows up
// in FinishLink.
GLuint Compile(GLenum type, const std::string& src) {
    GLuint s = gl::CreateShader(type);
    const char* p = src.c_str();
    gl::ShaderSource(s, 1, &p, nullptr);
    gl::CompileShader(s);
    return s;
}

// The compile log of a shader that failed, if it was that one.
bool CompileFailed(GLuint shader, std::string& error) {
    GLint ok = 0;
    gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return false;
    // A longer log is cut to fit, and the zeroed buffer leaves an empty string if the driver
    // writes nothing.
    char log[2048] = {};
    gl::GetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = log;
    return true;
}

} // namespace

PendingLink StartLink(const std::string& vertexSource, const std::string& fragmentSource) {
    PendingLink p;
    p.vs = Compile(GL_VERTEX_SHADER, vertexSource);
    p.fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    p.program = gl::CreateProgram();
    gl::AttachShader(p.program, p.vs);
    gl::AttachShader(p.program, p.fs);
    gl::LinkProgram(p.program);
    return p;
}

GLuint FinishLink(const PendingLink& p, std::string& error) {
    // Only the link's status is asked for: a shader that did not compile fails the link, and the
    // shaders' own logs are read only then.
    GLint ok = 0;
    gl::GetProgramiv(p.program, GL_LINK_STATUS, &ok);
    GLuint program = p.program;
    if (!ok) {
        // The vertex shader is asked first and the first failure ends the search, so error holds a
        // single log. The link's own log is read only when both shaders compiled, for instance
        // when their interfaces do not match.
        if (!CompileFailed(p.vs, error) && !CompileFailed(p.fs, error)) {
            char log[2048] = {};
            gl::GetProgramInfoLog(p.program, sizeof log, nullptr, log);
            error = log;
        }
        gl::DeleteProgram(p.program);
        program = 0;
    }
    // A shader still attached is only flagged for deletion: it would live as long as the
    // program, with what the compiler made of it. On Mesa, whenever the shaders are compiled
    // rather than found in its cache (a first run, a new build), that is 1.8 MB over the
    // start-up's programs. The linked program needs none of it.
    if (program) {
        gl::DetachShader(program, p.vs);
        gl::DetachShader(program, p.fs);
    }
    gl::DeleteShader(p.vs);
    gl::DeleteShader(p.fs);
    return program;
}

// The version line has to come first in a shader, so this text goes ahead of everything else. The
// defines follow it directly, which lets them steer the common code as well as the body.
std::string GlRenderer::Impl::Header(const char* defines) const {
    std::string h =
        gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    h += defines;
    return h;
}

// Both stages get the same defines and common code, so a switch such as VERTEX_LIT cannot be on in
// one and off in the other. The call needs the pf:: because this member hides the free function of
// the same name.
PendingLink GlRenderer::Impl::StartLink(const char* vs, const char* fs, const std::string& defines,
                                        bool lit) {
    std::string common = shaders::kCommon;
    if (lit) common += shaders::kLitCommon;
    const std::string header = Header(defines.c_str());
    return pf::StartLink(header + common + vs, header + common + fs);
}

// Starts and finishes a single program at once, waiting for the driver; LinkLit uses the two
// halves itself to overlap its pair.
GLuint GlRenderer::Impl::Link(const char* vs, const char* fs, const char* defines, std::string& error,
                              bool lit) {
    return pf::FinishLink(StartLink(vs, fs, defines, lit), error);
}

// Takes over a linked program and looks up its uniforms. A variant that lacks one gets location
// -1, which GL ignores when it is set. With program 0 it returns false and the id stays 0.
bool GlRenderer::Impl::InitLit(LitProgram& lp, GLuint program, int fixedPixelLights) {
    lp.fixedPixelLights = fixedPixelLights;
    lp.id = program;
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
    // Sampler units are stored in the program, so setting them once is enough, but it has to be
    // the current program to be set. The base texture is read from unit 0 and the shadow map from
    // unit 1.
    gl::UseProgram(lp.id);
    gl::Uniform1i(lp.uTex, 0);
    if (lp.uShadowMap >= 0) gl::Uniform1i(lp.uShadowMap, 1);
    return true;
}

// disc is 0 or 1 and picks the variant without or with SUN_DISC. The outcome is remembered even
// when it fails, until FreeSceneDrawnPrograms clears the flag.
bool GlRenderer::Impl::SkyProgramFor(int disc) {
    if (skyTried[disc]) return sky[disc].id != 0;
    skyTried[disc] = true;
    std::string error;
    SkyProgram& sp = sky[disc];
    sp.id = Link(shaders::kSkyVertex, shaders::kSkyFragment, disc ? "#define SUN_DISC 1\n" : "", error);
    if (!sp.id) {
        Log::Error("Render", "sky program does not build here (" + error + "); drawn without");
        return false;
    }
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

// Builds both programs of one fog and lighting combination and returns true only if both link. It
// marks the combination as tried before anything can fail.
bool GlRenderer::Impl::LinkLit(int fog, int lighting, std::string& error) {
    litTried[fog][lighting] = true;
    const std::string vertexLitWithLights =
        "#define VERTEX_LIT 1\n#define PIXEL_LIGHTS " + std::to_string(kVertexLitPixelLights) + "\n";
    // Indexed by the lighting kind, so the entries must stay in the order of the kinds' numbers; a
    // new kind needs its entry at the matching place.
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
    // kVertexLitPixelLights also goes into the PIXEL_LIGHTS define above, which keeps the count in
    // the program's record and the one in its shader the same.
    int fixedLights =
        lighting == kPerVertexWithLights ? kVertexLitPixelLights
        : lighting == kPerVertexWithLight || lighting == kPerPixelOneLight || lighting == kShadowedOneLight
            ? 1
            : 0;
    std::string defines = variants[lighting] + (fog ? "#define FOG_EXP 1\n" : "");
    // The filter is compiled in, so a change of taps needs new programs; MatchShadowFilter sees to
    // that.
    if (Shadowed(lighting) && shadowTapsLinked == 1) defines += "#define SHADOW_ONE_TAP 1\n";
    LitPair& pair = lit[fog][lighting];
    // Both of the pair go to the driver before either is asked about.
    const PendingLink textured = StartLink(shaders::kLitVertex, shaders::kLitFragment, defines, true);
    const PendingLink plain =
        StartLink(shaders::kLitVertex, shaders::kLitFragment, defines + "#define NO_TEXTURE 1\n", true);
    // Each result is stored before the two are combined: joining the calls with && would skip the
    // second FinishLink after a failure and leave its program and shaders undeleted.
    const bool texturedOk = InitLit(pair[0], FinishLink(textured, error), fixedLights);
    const bool plainOk = InitLit(pair[1], FinishLink(plain, error), fixedLights);
    if (texturedOk && plainOk) return true;
    // The pair stands or falls together, because LitFor looks only at the first id to decide
    // whether a combination can be used.
    for (LitProgram& lp : pair) {
        if (lp.id) gl::DeleteProgram(lp.id);
        lp.id = 0;
    }
    return false;
}

// Returns the pair for a combination, linking it the first time. The fallback pair is not linked
// here when another combination fails, so it has to be built beforehand. The frame is noted for
// SweepPrograms.
const GlRenderer::Impl::LitPair& GlRenderer::Impl::LitFor(int fog, int lighting) {
    litUsed[fog][lighting] = frameNumber;
    if (!litTried[fog][lighting]) {
        std::string error;
        if (!LinkLit(fog, lighting, error))
            Log::Error("Render", "lighting program " + std::to_string(fog) + "/" + std::to_string(lighting) +
                                     " does not build here (" + error +
                                     "); drawing with plain vertex lighting");
    }
    return lit[fog][lighting][0].id ? lit[fog][lighting] : lit[0][kPerVertex];
}

// Sets the flag but does not check it: callers test it first, or the program would be built again
// on each call.
GLuint GlRenderer::Impl::LinkOnce(bool& tried, const char* vs, const char* fs, const char* what) {
    tried = true;
    std::string error;
    GLuint prog = Link(vs, fs, "", error);
    if (!prog)
        Log::Error("Render",
                   std::string(what) + " program does not build here (" + error + "); drawn without");
    return prog;
}

bool GlRenderer::Impl::ShadowProgram() {
    // The assignment runs only on the first call. Later ones stop at the flag and answer from the
    // stored program, so the uniform locations are looked up once for each build.
    if (!shadowTried &&
        (shadowProg = LinkOnce(shadowTried, shaders::kShadowVertex, shaders::kDepthOnlyFragment, "shadow"))) {
        shadowModel = gl::GetUniformLocation(shadowProg, "uModel");
        shadowViewProj = gl::GetUniformLocation(shadowProg, "uViewProj");
    }
    return shadowProg != 0;
}

bool GlRenderer::Impl::HaloProgram() {
    if (!haloTried && (haloProg = LinkOnce(haloTried, shaders::kHaloVertex, shaders::kHaloFragment, "halo")))
        haloViewProj = gl::GetUniformLocation(haloProg, "uViewProj");
    return haloProg != 0;
}

bool GlRenderer::Impl::UpscaleProgram(int filtered) {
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
            // A core profile needs a vertex array bound for any draw, even one that reads no
            // attributes. One empty array serves both variants.
            if (!emptyVao) gl::GenVertexArrays(1, &emptyVao);
        }
    }
    return upscaleProg[filtered] != 0;
}

bool GlRenderer::Impl::StarProgram() {
    if (!starTried &&
        (starProg = LinkOnce(starTried, shaders::kStarVertex, shaders::kStarFragment, "star"))) {
        starViewProj = gl::GetUniformLocation(starProg, "uViewProj");
        starParams = gl::GetUniformLocation(starProg, "uStars");
    }
    return starProg != 0;
}

// Resets the uniform locations with the id, since they mean nothing in another program. With the
// flag cleared, the next LitFor links the combination again.
void GlRenderer::Impl::FreeLit(int fog, int lighting) {
    for (LitProgram& lp : lit[fog][lighting]) {
        if (lp.id) gl::DeleteProgram(lp.id);
        lp = LitProgram{};
    }
    litTried[fog][lighting] = false;
}

// Drops the lit programs that have not been asked for since the last scene switch, so it is of use
// only after the new scene has drawn for a while.
void GlRenderer::Impl::SweepPrograms() {
    for (int fog = 0; fog < 2; ++fog)
        for (int lighting = 0; lighting < kLightingKinds; ++lighting) {
            if ((fog == 0 && lighting == kPerVertex) || !litTried[fog][lighting])
                continue; // the fallback stays
            // With a switch at frame 1000, a program last used in frame 1000 goes and one used in
            // 1001 stays.
            if (litUsed[fog][lighting] > sceneSwitchFrame) continue;
            FreeLit(fog, lighting);
        }
}

// Frees the programs that are built on demand and keeps only the fallback pair, which LitFor must
// always have at hand.
void GlRenderer::Impl::FreeSceneDrawnPrograms() {
    for (int fog = 0; fog < 2; ++fog)
        for (int lighting = 0; lighting < kLightingKinds; ++lighting)
            if (litTried[fog][lighting] && !(fog == 0 && lighting == kPerVertex)) FreeLit(fog, lighting);
    // Id and flag are cleared together: a flag left set would make the program count as failed for
    // good. Old uniform locations can stay, since a new build overwrites them before use.
    auto freeOnce = [](GLuint& prog, bool& tried) {
        if (prog) gl::DeleteProgram(prog);
        prog = 0;
        tried = false;
    };
    freeOnce(shadowProg, shadowTried);
    freeOnce(starProg, starTried);
    freeOnce(haloProg, haloTried);
    for (int disc = 0; disc < 2; ++disc)
        freeOnce(sky[disc].id, skyTried[disc]);
    for (int filtered = 0; filtered < 2; ++filtered)
        freeOnce(upscaleProg[filtered], upscaleTried[filtered]);
}

// Throws away the shadowed programs when the number of taps changes; the others do not depend on
// it.
void GlRenderer::Impl::MatchShadowFilter(int taps) {
    if (taps == shadowTapsLinked) return;
    for (int fog = 0; fog < 2; ++fog)
        for (int lighting = 0; lighting < kLightingKinds; ++lighting)
            if (Shadowed(lighting) && litTried[fog][lighting]) FreeLit(fog, lighting);
    // LinkLit reads this when it picks the defines, so it has to be up to date before LitFor links
    // the next shadowed program.
    shadowTapsLinked = taps;
}

} // namespace pf
