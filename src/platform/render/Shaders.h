/*
 * Supplies the GLSL text for lit geometry, shadow depth, sky, stars, halos, the interface and the
 * upscale, as constants joined at run time. kCommon must come before kLitCommon, whose Shade calls
 * its light functions, and both before kLitVertex and kLitFragment; kSkyVertex needs kCommon too,
 * for Encode. Both stages of a lit program must get the same defines, because these decide which
 * outputs one declares and which inputs the other reads. Lighting and fog are computed in linear
 * colour and encoded to sRGB last, while halo, star and interface shaders write their colours
 * without conversion.
 */
#pragma once

namespace pf::shaders {

// GLSL bodies without the #version line: the renderer prefixes "#version 330 core" on desktop GL
// or "#version 300 es" plus precision lines on GLES, and any #defines. Keep to what ES 3.0 has.

inline constexpr const char* kCommon = R"(
// sRGB to linear with a polynomial fit: a pow per vertex is costly on software rasterisers.
vec3 ToLinear(vec3 c) { return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878); }
// Identity below 0.8, then a soft knee to 1: bright highlights roll off instead of clipping flat.
vec3 Shoulder(vec3 c) {
    vec3 x = max(c - 0.8, vec3(0.0));
    return min(c, vec3(0.8) + x / (vec3(1.0) + x * 5.0));
}
// Linear to sRGB from three square roots (close to the exact curve, far cheaper than pow), for a
// colour whose highlights have been through Shoulder already.
vec3 EncodeShouldered(vec3 linear) {
    vec3 c = max(linear, vec3(0.0));
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    return clamp(0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3, 0.0, 1.0);
}
vec3 Encode(vec3 linear) { return EncodeShouldered(Shoulder(max(linear, vec3(0.0)))); }
// Point/spot light (w of position = 1 / range squared) or directional light (w = 0, xyz = towards
// the light). A spot's cone: the cosine of its half angle in w of the direction, and in w of the
// colour the scale of its soft edge (1 / (inner - outer cosine)); other lights have -2 and 1 there,
// which leave the cone factor at 1. What a light alone decides is worked out once on the CPU: a
// software rasteriser would divide for every pixel.
vec3 Punctual(vec4 lp, vec4 ld, vec4 lc, vec3 P, out vec3 L) {
    vec3 d = lp.w <= 0.0 ? lp.xyz : lp.xyz - P;
    float dist2 = max(dot(d, d), 1e-4);
    L = d * inversesqrt(dist2);
    float r2 = dist2 * lp.w;
    float att = clamp(1.0 - r2 * r2, 0.0, 1.0);
    att = att * att / (1.0 + 16.0 * r2);
    float t = clamp((dot(-L, ld.xyz) - ld.w) * lc.w, 0.0, 1.0);
    att *= t * t * (3.0 - 2.0 * t);
    return lc.rgb * att; // a directional light has r2 = 0 and no cone: att = 1
}
// The same light for the per-pixel loop over a uniform count of lights, where llvmpipe was
// measured to run this branched form in little more than half the time of the one above. The
// fixed-count loop and the vertex stage run the branch-free one faster.
vec3 PunctualInLoop(vec4 lp, vec4 ld, vec4 lc, vec3 P, out vec3 L) {
    if (lp.w <= 0.0) { L = lp.xyz; return lc.rgb; }
    vec3 d = lp.xyz - P;
    float dist2 = max(dot(d, d), 1e-4);
    L = d * inversesqrt(dist2);
    float r2 = dist2 * lp.w;
    float att = clamp(1.0 - r2 * r2, 0.0, 1.0);
    att = att * att / (1.0 + 16.0 * r2);
    if (ld.w > -1.5) {
        float t = clamp((dot(-L, ld.xyz) - ld.w) * lc.w, 0.0, 1.0);
        att *= t * t * (3.0 - 2.0 * t);
    }
    return lc.rgb * att;
}
)";

// Lighting shared by the per-pixel and the per-vertex variants of the lit shader.
inline constexpr const char* kLitCommon = R"(
// Lit per vertex with no light per pixel, a pixel's encoded colour is a straight line in its
// texel (see the vertex stage); PIXEL_FOG keeps fog and encoding per pixel, for triangles too big
// for that.
#if defined(VERTEX_LIT) && !defined(PIXEL_LIGHTS) && !defined(PIXEL_FOG)
#define ENCODED_PER_VERTEX 1
#endif
uniform vec4 uBaseColor;     // linear rgb, alpha
uniform vec3 uSurface;       // smoothness, metallic, unlit (0/1)
uniform vec3 uEmission;      // linear
uniform float uSpecPower;
uniform vec3 uCamPos;
uniform vec3 uSunDir;        // towards the sun
uniform vec3 uSunColor;      // linear, intensity applied
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec4 uFog;           // linear scale and offset, exponent scale, squared (0/1): see FogAmount
uniform vec3 uFogColor;
uniform int uPLightCount;
uniform int uPLightMask;
uniform vec4 uPLightPos[8];
uniform vec4 uPLightDir[8];
uniform vec4 uPLightColor[8];
uniform int uTexSrgb;        // the texture holds sRGB-encoded colours (else linear values)

// The fog's kind is built into the program (a software rasteriser runs both sides of a branch
// and would pay for the exponential by day on every road): linear fog sets the first two terms,
// no fog none; the exponential modes the last two.
float FogAmount(float d) {
#ifdef FOG_EXP
    float t = d * uFog.z;
    return 1.0 - exp2(-t * mix(1.0, t, uFog.w));
#else
    return clamp(d * uFog.x + uFog.y, 0.0, 1.0);
#endif
}

// Light arriving at a point: `diffuse` to multiply with the albedo, `specular` (highlights and the
// sky mirrored by glossy surfaces) to add. `lights` selects the main-pass lights to include.
void Shade(vec3 P, vec3 N, vec3 V, float shadow, vec3 albedo, bool lights, out vec3 diffuse, out vec3 specular) {
    float smoothness = uSurface.x;
    float metal = uSurface.y;
    float hemi = N.y * 0.5 + 0.5;
    diffuse = mix(uAmbGround, uAmbSky, hemi);
    vec3 specCol = mix(vec3(0.04), albedo, metal);
    float norm = (uSpecPower + 8.0) * 0.04;
    float ndl = max(dot(N, uSunDir), 0.0);
    vec3 sun = uSunColor * (ndl * shadow);
    diffuse += sun;
    vec3 spec = sun * (pow(max(dot(N, normalize(uSunDir + V)), 0.0), uSpecPower) * norm);
    if (lights) {
#ifdef LIGHT_SLOTS
        // A count built in, for the objects few lights reach: none, most of a night's scene,
        // costs nothing per pixel, and one is unrolled with constant indices.
        for (int i = 0; i < LIGHT_SLOTS; ++i) {
            vec3 L;
            vec3 c = Punctual(uPLightPos[i], uPLightDir[i], uPLightColor[i], P, L);
            float nl = max(dot(N, L), 0.0);
            diffuse += c * nl;
            spec += c * (nl * pow(max(dot(N, normalize(L + V)), 0.0), uSpecPower) * norm);
        }
#else
        for (int i = 0; i < uPLightCount; ++i) {
            if ((uPLightMask & (1 << i)) == 0) continue;
            vec3 L;
            vec3 c = PunctualInLoop(uPLightPos[i], uPLightDir[i], uPLightColor[i], P, L);
            float nl = max(dot(N, L), 0.0);
            diffuse += c * nl;
            spec += c * (nl * pow(max(dot(N, normalize(L + V)), 0.0), uSpecPower) * norm);
        }
#endif
    }
    // Glossy surfaces (car paint, glass) mirror the sky at grazing angles.
    float ndv = 1.0 - max(dot(N, V), 0.0);
    float f5 = ndv * ndv;
    f5 = f5 * f5 * ndv;
    vec3 F = specCol + (vec3(1.0) - specCol) * f5;
    vec3 R = reflect(-V, N);
    vec3 env = R.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(R.y)) : mix(uSkyHorizon, uAmbGround, min(-R.y * 3.0, 1.0));
    env *= mix(0.35, 1.0, shadow);
    specular = spec * specCol + env * F * (smoothness * smoothness);
    diffuse *= 1.0 - metal;
}
)";

inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec4 uUvST;
uniform vec3 uTexMax;        // the texture's brightest texel per channel, linear
uniform int uVLightCount;
uniform int uVLightMask;
uniform vec4 uVLightPos[4];
uniform vec4 uVLightDir[4];
uniform vec4 uVLightColor[4];
#ifdef SHADOWS
uniform mat4 uShadowMat;
out vec4 vShadowPos;
#endif
#ifndef NO_TEXTURE
out vec2 vUv;
#endif
#ifdef VERTEX_LIT
uniform vec3 uCamFwd;
#ifdef ENCODED_PER_VERTEX
// Light, highlights, fog and encoding are all settled per vertex, for two texel values per
// channel; the fragment draws the line through them: one multiply-add per channel.
uniform vec3 uTexLo; // the texel values (as stored) the line is fitted through: the texture's
uniform vec3 uTexHi; // mean less and plus one standard deviation
out vec3 vBase;      // the encoded colour the line gives at texel 0 (the final colour untextured)
#ifndef NO_TEXTURE
out vec3 vSlope;     // and its rise per unit of texel
#endif
#else
// Everything but the texel and the pixel lights is settled per vertex: the fragment only
// multiplies, adds, fogs and encodes.
#ifdef NO_TEXTURE
out vec3 vLitAlbedo; // the final colour before fog: without a texel, light and highlights fold into one
#else
out vec3 vLitAlbedo; // albedo times the light arriving
out vec3 vAdded;     // highlights, mirrored sky, emission
#endif
out float vFogDepth; // distance along the view axis: linear over a triangle, so exact per pixel
#endif
out float vAlpha;
#ifdef PIXEL_LIGHTS
out vec3 vWorldPos;
out vec3 vNormal;
out vec3 vAlbedo;
#endif
#else
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
out vec3 vVertexLight;
#endif

vec3 VertexLights(vec3 P, vec3 N) {
    vec3 vl = vec3(0.0);
    for (int i = 0; i < uVLightCount; ++i) {
        if ((uVLightMask & (1 << i)) == 0) continue;
        vec3 L;
        vec3 c = Punctual(uVLightPos[i], uVLightDir[i], uVLightColor[i], P, L);
        vl += c * max(dot(N, L), 0.0);
    }
    return vl;
}

void main() {
    vec4 wp = uModel * vec4(aPos, 1.0);
    vec3 N = normalize(uNormalMat * aNormal);
#ifndef NO_TEXTURE
    vUv = aUv * uUvST.xy + uUvST.zw;
#endif
    vec4 color = vec4(ToLinear(aColor.rgb), aColor.a);
#ifdef VERTEX_LIT
    vec3 toCam = uCamPos - wp.xyz;
    float dist = length(toCam);
    vec3 albedo = uBaseColor.rgb * color.rgb;
    vec3 emission = uEmission * color.rgb;
    vec3 litAlbedo = albedo, added = emission;
    if (uSurface.z <= 0.5) {
        vec3 diffuse, specular;
        Shade(wp.xyz, N, toCam / max(dist, 1e-4), 1.0, albedo, false, diffuse, specular);
        litAlbedo = albedo * (diffuse + VertexLights(wp.xyz, N));
        added += specular;
    }
    // Not clamped: a vertex behind the camera must stay linear.
    float fogDepth = dot(-toCam, uCamFwd);
#if defined(ENCODED_PER_VERTEX)
    // A software rasteriser spends most of a pixel's arithmetic on fog and on the three square
    // roots of each channel's encoding. Here they are worked out once per vertex, twice: for a
    // darker and a brighter texel. The encoded colour is close to a straight line in the stored
    // texel (a power law scaled by a power law), and the line through the mean less and plus one
    // deviation is the one that fits a gently bent curve best over the texture's own texels. Fog
    // and encoding then vary linearly over a triangle, which holds while a triangle spans little
    // of the fog: the renderer keeps bigger ones on the per-pixel program.
    float fog = FogAmount(fogDepth);
#ifdef NO_TEXTURE
    vBase = Encode(mix(litAlbedo + added, uFogColor, fog));
#else
    vec3 loLight = uTexSrgb != 0 ? ToLinear(uTexLo) : uTexLo;
    vec3 hiLight = uTexSrgb != 0 ? ToLinear(uTexHi) : uTexHi;
    vec3 lo = Encode(mix(litAlbedo * loLight + added, uFogColor, fog));
    vec3 hi = Encode(mix(litAlbedo * hiLight + added, uFogColor, fog));
    vSlope = (hi - lo) / max(uTexHi - uTexLo, vec3(1.0 / 255.0));
    vBase = lo - vSlope * uTexLo;
#endif
#elif defined(PIXEL_LIGHTS)
#ifdef NO_TEXTURE
    vLitAlbedo = litAlbedo + added;
#else
    vLitAlbedo = litAlbedo;
    vAdded = added;
#endif
#else
    // Without pixel lights no pixel is brighter than its vertices with the texture's brightest
    // texel, so the highlights' shoulder is settled here: per pixel it costs a software rasteriser
    // a division per channel, a tenth of a day's frame. The shoulder acts on the fogged colour
    // (fog lies between the light and the eye): the factor makes the brightest pixel come out
    // shouldered once the pixel has added its fog. Darker texels keep the factor. The fog here
    // is the vertex's, which on a huge triangle says little about its pixels: the factor never
    // compresses more than the unfogged colour needs, so what is dim stays exact.
#ifdef NO_TEXTURE
    vec3 brightest = litAlbedo + added;
#else
    vec3 brightest = litAlbedo * uTexMax + added;
#endif
    float fogHere = FogAmount(fogDepth);
    vec3 seen = brightest * (1.0 - fogHere), haze = uFogColor * fogHere;
    vec3 k = clamp((Shoulder(seen + haze) - haze) / max(seen, vec3(1e-4)), 0.0, 1.0);
    k = max(k, Shoulder(brightest) / max(brightest, vec3(1e-4)));
#ifdef NO_TEXTURE
    vLitAlbedo = brightest * k;
#else
    vLitAlbedo = litAlbedo * k;
    vAdded = added * k;
#endif
#endif
    vAlpha = uBaseColor.a * color.a;
#ifndef ENCODED_PER_VERTEX
    vFogDepth = fogDepth;
#endif
#ifdef PIXEL_LIGHTS
    vWorldPos = wp.xyz;
    vNormal = N;
    vAlbedo = uSurface.z > 0.5 ? vec3(0.0) : albedo * (1.0 - uSurface.y);
#endif
#else
    vWorldPos = wp.xyz;
    vNormal = N;
    vColor = color;
    vVertexLight = VertexLights(wp.xyz, N);
#endif
#ifdef SHADOWS
    vShadowPos = uShadowMat * vec4(wp.xyz + N * 0.04, 1.0);
#endif
    gl_Position = uViewProj * wp;
}
)";

// Finishes whatever kLitVertex left open. Interpolated normals shrink between vertices, hence the
// normalize before lighting. Past the shadow map's edges or far end a pixel counts as fully lit,
// and inside the shadow fades with distance: strength 0.8, fade 40 to 60 and distance 50 give fade
// 0.5, so a fully covered pixel keeps shadow 0.6. The 1e-3 floor prevents division by zero when
// the fade has no length. VERTEX_LIT fogs by view depth, the full per-pixel path by straight
// distance. Pixel lights are added after the vertex stage, so that variant needs Encode with its
// shoulder.
inline constexpr const char* kLitFragment = R"(
#ifndef NO_TEXTURE
in vec2 vUv;
#endif
#if defined(ENCODED_PER_VERTEX)
in vec3 vBase;
#ifndef NO_TEXTURE
in vec3 vSlope;
#endif
in float vAlpha;
#elif defined(VERTEX_LIT)
in vec3 vLitAlbedo;
#ifndef NO_TEXTURE
in vec3 vAdded;
#endif
in float vAlpha;
in float vFogDepth;
#ifdef PIXEL_LIGHTS
in vec3 vWorldPos;
in vec3 vNormal;
in vec3 vAlbedo;
#endif
#else
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
in vec3 vVertexLight;
#endif
#ifdef SHADOWS
in vec4 vShadowPos;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uShadowParams; // texel size, strength, fade start, fade end (distance from camera)
#endif
uniform sampler2D uTex;
uniform int uReceiveShadows;
out vec4 fragColor;

void main() {
#if defined(ENCODED_PER_VERTEX)
#ifdef NO_TEXTURE
    fragColor = vec4(vBase, vAlpha);
#else
    vec4 tex = texture(uTex, vUv);
    fragColor = vec4(vBase + vSlope * tex.rgb, vAlpha * tex.a);
#endif
#else
#ifdef NO_TEXTURE
    // Most of the scene has no texture: a white texel would still cost a software rasteriser a
    // filtered fetch per pixel.
    const vec4 tex = vec4(1.0);
#else
    vec4 tex = texture(uTex, vUv);
    if (uTexSrgb != 0) tex.rgb = ToLinear(tex.rgb);
#endif
    vec3 color;
    float alpha;
    float fog;
#ifdef VERTEX_LIT
#ifdef NO_TEXTURE
    color = vLitAlbedo;
#else
    color = tex.rgb * vLitAlbedo + vAdded;
#endif
#ifdef PIXEL_LIGHTS
    vec3 N = normalize(vNormal);
    vec3 diffuse = vec3(0.0);
    // A fixed count, unrolled with constant indices: a loop bound by a uniform costs a software
    // rasteriser a gather per light and lane. Unused slots are black; the mask is a factor.
    for (int i = 0; i < PIXEL_LIGHTS; ++i) {
        vec3 L;
        vec3 c = Punctual(uPLightPos[i], uPLightDir[i], uPLightColor[i], vWorldPos, L);
        diffuse += c * (max(dot(N, L), 0.0) * float((uPLightMask >> i) & 1));
    }
    color += tex.rgb * vAlbedo * diffuse;
#endif
    alpha = vAlpha * tex.a;
    fog = FogAmount(vFogDepth);
#else
    vec3 albedo = uBaseColor.rgb * tex.rgb * vColor.rgb;
    alpha = uBaseColor.a * tex.a * vColor.a;
    // Fog per pixel: huge ground quads would fog wrongly from their far corners.
    vec3 toCam = uCamPos - vWorldPos;
    float dist = length(toCam);
    fog = FogAmount(dist);
    if (uSurface.z > 0.5) {
        color = albedo + uEmission * vColor.rgb;
    } else {
        float shadow = 1.0;
#ifdef SHADOWS
        if (uReceiveShadows != 0) {
            vec3 sp = vShadowPos.xyz / vShadowPos.w;
            if (sp.x > 0.0 && sp.x < 1.0 && sp.y > 0.0 && sp.y < 1.0 && sp.z < 1.0) {
#ifdef SHADOW_ONE_TAP
                // One filtered comparison: the map's own bilinear filter softens the edge over a
                // texel, at a quarter of the four taps' cost per pixel.
                float s = texture(uShadowMap, sp);
#else
                float t = uShadowParams.x;
                float s = texture(uShadowMap, vec3(sp.xy + vec2(-0.7, -0.3) * t, sp.z));
                s += texture(uShadowMap, vec3(sp.xy + vec2(0.3, -0.7) * t, sp.z));
                s += texture(uShadowMap, vec3(sp.xy + vec2(0.7, 0.3) * t, sp.z));
                s += texture(uShadowMap, vec3(sp.xy + vec2(-0.3, 0.7) * t, sp.z));
                s *= 0.25;
#endif
                float fade = clamp((dist - uShadowParams.z) / max(uShadowParams.w - uShadowParams.z, 1e-3), 0.0, 1.0);
                shadow = mix(1.0, s, uShadowParams.y * (1.0 - fade));
            }
        }
#endif
        vec3 diffuse, specular;
        Shade(vWorldPos, normalize(vNormal), toCam / max(dist, 1e-4), shadow, albedo, true, diffuse, specular);
        color = albedo * (diffuse + vVertexLight) + specular + uEmission * vColor.rgb;
    }
#endif
    color = mix(color, uFogColor, fog);
#if defined(VERTEX_LIT) && !defined(PIXEL_LIGHTS)
    fragColor = vec4(EncodeShouldered(color), alpha); // the vertices applied the shoulder
#else
    fragColor = vec4(Encode(color), alpha);
#endif
#endif
}
)";

// Writes depth alone, so position is the single attribute read, at location 0 as in kLitVertex,
// and one mesh layout can serve both. uViewProj here has to be the view the shadow map is drawn
// from. kLitVertex turns the same world position into vShadowPos with uShadowMat, and kLitFragment
// expects 0..1 there: that matrix must therefore be this one followed by halving and adding 0.5,
// so a normalised x of -0.5 is looked up at 0.25. Change one without the other and shadows land in
// the wrong place. The offset along the normal is applied to receivers, not here.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";

// Depth only: the shadow map, and the interface occluders below.
inline constexpr const char* kDepthOnlyFragment = R"(
void main() {}
)";

// The sky is a screen-covering grid at the far plane. Its gradient, fog band and sun glow change
// slowly across the screen, so they are worked out per vertex; only the sun's sharp disc needs the
// per-pixel ray. The stars are points drawn over it.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec2 aPos; // normalised device coordinates
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec2 uSun;           // size, star intensity
uniform vec4 uFog;
uniform vec3 uFogColor;
out vec3 vRay;
out vec3 vColor;             // encoded
out vec3 vDisc;              // encoded colour of the sun's disc here
void main() {
    vec4 far = uInvViewProj * vec4(aPos, 1.0, 1.0);
    vRay = far.xyz / far.w - uCamPos;
    vec3 d = normalize(vRay);
    float h = d.y;
    vec3 sky = h >= 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(h)) : mix(uSkyHorizon, uSkyGround, min(-h * 6.0, 1.0));
    vec3 disc = vec3(0.0);
    if (uSun.x > 0.0) {
        float cs = max(dot(d, uSunDir), 0.0);
        float c4 = cs * cs;
        c4 *= c4;
        float c256 = c4 * c4;
        c256 *= c256;
        c256 *= c256;
        c256 *= c256;
        sky += uSunColor * (c256 * 0.6 + c4 * c4 * c4 * 0.12);
        disc = uSunColor * 6.0 * step(0.0, h + 0.02);
    }
    float band = 0.0;
    if (uFog.x > 0.5) {
        // The fog colour takes over towards the horizon so distant fogged geometry melts into it.
        band = (1.0 - smoothstep(0.0, 0.22, max(h, 0.0))) * 0.85 + (h < 0.0 ? 0.15 : 0.0);
        sky = mix(sky, uFogColor, band);
    }
    vColor = Encode(sky);
    vDisc = Encode(mix(sky + disc, uFogColor, band));
    gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

// kSkyVertex sends vRay unnormalised with w of 1, so it interpolates linearly to the pixel's own
// direction, and normalising comes here. The disc is a threshold on the cosine to the sun. Cosine
// falls with the square of a small angle, so squaring the size makes the radius grow in step with
// it: size 1 gives 0.99988, about 0.89 degrees, and size 2 gives 0.99952, about 1.78 degrees.
// Without the size test, size 0 would still leave a dot from the soft rim. vColor and vDisc arrive
// fogged and encoded, so they are not encoded again.
inline constexpr const char* kSkyFragment = R"(
in vec3 vRay;
in vec3 vColor;
in vec3 vDisc;
uniform vec3 uSunDir;
uniform vec2 uSun;
out vec4 fragColor;

void main() {
    vec3 color = vColor;
#ifdef SUN_DISC
    vec3 d = normalize(vRay);
    float edge = 1.0 - 0.00012 * uSun.x * uSun.x;
    float disc = uSun.x > 0.0 ? smoothstep(edge - 0.00006, edge, dot(d, uSunDir)) : 0.0;
    color = mix(vColor, vDisc, disc);
#endif
    fragColor = vec4(color, 1.0);
}
)";

// Stars: points at the far plane in the directions of SkyGrid::Stars, blended by adding. Added
// after encoding: a star is a point of light, not a change of the sky's colour.
inline constexpr const char* kStarVertex = R"(
layout(location = 0) in vec4 aStar; // direction, brightness
uniform mat4 uViewProj;
uniform vec2 uStars;                 // intensity, point size in pixels
out float vLight;
void main() {
    gl_Position = uViewProj * vec4(aStar.xyz, 0.0); // a direction: a point at infinity
    gl_Position.z = gl_Position.w;                    // on the far plane, with the sky
    gl_PointSize = uStars.y;
    vLight = aStar.w * 2.0 * uStars.x;
}
)";

inline constexpr const char* kStarFragment = R"(
in float vLight;
out vec4 fragColor;
void main() { fragColor = vec4(vec3(vLight), 1.0); }
)";

// There is no model matrix: aPos must already be in world space, so whoever fills the buffer
// places and turns the quad's corners. kHaloFragment takes uv 0.5, 0.5 as the centre and reaches
// zero 0.5 away from it, so corners need uv from 0 to 1 to show the whole glow. The attribute
// order differs from kLitVertex, with uv at location 1 and colour at 2; a lit mesh layout would
// feed normals in as uv. Neither stage converts colour or applies fog, so aColor holds display
// values and has to include any fading by distance.
inline constexpr const char* kHaloVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// r is 0 at the quad's centre, 1 at the middle of an edge and about 1.41 at a corner. A wide and a
// narrow gaussian add up to 1.4 at the centre, so a bright halo saturates there; at r = 0.5 the
// narrow one has all but vanished and a is 0.8 * 0.287 * 0.5, about 0.115. The linear factor
// matters at the rim: without it r = 1 would leave 0.005 and could show the quad's outline. Vertex
// alpha is folded into the colour and output alpha is 1, so this needs additive blending; alpha
// blending would draw black corners.
inline constexpr const char* kHaloFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = exp(-r * r * 5.0) * 0.8 + exp(-r * r * 40.0) * 0.6;
    a *= clamp(1.0 - r, 0.0, 1.0);
    fragColor = vec4(vColor.rgb * (a * vColor.a), 1.0);
}
)";

// Positions are in pixels from the top left with y down, while clip space has y up, hence the
// flip. With uScreen 1280 by 720, pixel (320, 180) becomes (-0.5, 0.5) and (0, 0) becomes (-1, 1).
// uScreen must be in the same units as aPos and above zero. kOccluderVertex repeats this mapping
// at the near plane, and the two must change together, or its depth would cut away scene pixels
// beside the panels. kUiSolidFragment pairs with these outputs without reading vUv, which GLSL
// permits. All vertices share one depth, so overlaps rely on draw order.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The vertex colour tints the texel, alpha included: white leaves the texture as it is, and alpha
// 0.5 over a texel alpha of 0.5 gives 0.25. No conversion to or from linear happens here, so both
// factors have to be display values. The colour is not multiplied by alpha, and
// kUiCoverageFragment and kUiSolidFragment leave it unmultiplied as well, so one blend that scales
// the source by its alpha suits the three alike. A one-channel glyph texture drawn through this
// would show red on opaque black, as green and blue read 0 and alpha 1.
inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Glyph coverage in the red channel of a one-channel texture. Read here rather than through a
// texture swizzle, which WebGL 2 and some GLES drivers do not have.
inline constexpr const char* kUiCoverageFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r); }
)";

// Opaque interface rectangles at the near plane, written to depth before the scene: whatever
// lies behind them fails the depth test before it is shaded.
inline constexpr const char* kOccluderVertex = R"(
layout(location = 0) in vec2 aPos;
uniform vec2 uScreen;
void main() { gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, -1.0, 1.0); }
)";

// Plain-colour interface runs: no texel to fetch.
inline constexpr const char* kUiSolidFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The interface's layer laid over the scene, texel for pixel: it has the window's size, so no
// filtering and no coordinates to interpolate.
inline constexpr const char* kUiLayerFragment = R"(
uniform sampler2D uLayer;
out vec4 fragColor;
void main() { fragColor = texelFetch(uLayer, ivec2(gl_FragCoord.xy), 0); }
)";

// The scene drawn smaller than the window, laid over it: one triangle that covers the screen.
// Doubled pixels are read with the nearest texel at coordinates interpolated over the triangle,
// which a software rasteriser runs in well under the time of a framebuffer blit (and about a
// tenth faster than fetching the texel at the pixel's own position); a ratio that is not whole is
// filtered, clamped half a texel inside the scene's part of its target.
inline constexpr const char* kUpscaleVertex = R"(
uniform vec4 uMap; // scene texels per window pixel (xy), the scene's size in texels (zw)
uniform vec2 uTargetSize;
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
#ifdef FILTERED
    // The window's edges fall on the centres of the scene's outer texels, so the filter never
    // reads past the part of the target the scene took. A clamp of each pixel's coordinates did
    // that before and cost a software rasteriser a third more for the pass than a plain fetch.
    vUv = (0.5 + (p * 0.5 + 0.5) * max(uMap.zw - 1.0, vec2(0.0))) / uTargetSize;
#else
    vUv = (p * 0.5 + 0.5) * (uMap.zw / uTargetSize);
#endif
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kUpscaleFragment = R"(
uniform sampler2D uScene; // nearest texels for doubled pixels, filtered otherwise
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = texture(uScene, vUv);
}
)";

} // namespace pf::shaders
