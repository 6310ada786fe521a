#pragma once
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace pf {

class Light;

/// The active scene's environment: fog, ambient light and sky. Reset to the defaults whenever a
/// scene is unloaded, so each scene builder sets its own look. Colours are sRGB.
class RenderSettings {
public:
    enum class FogMode { Linear, Exponential, ExponentialSquared };

    struct State {
        bool fog = false;
        FogMode fogMode = FogMode::Linear;
        Color fogColor = Color::Hex(0xB4C8DC);
        float fogStartDistance = 60.0f; ///< metres, Linear
        float fogEndDistance = 450.0f;  ///< metres, Linear
        float fogDensity = 0.01f;       ///< per metre, Exponential modes

        /// Hemispheric ambient: light from above (sky) and below (ground).
        Color ambientSkyColor = Color::Hex(0x8FA6C4);
        Color ambientGroundColor = Color::Hex(0x5A5246);
        float ambientIntensity = 1.0f;

        /// Procedural sky gradient: zenith, horizon and below the horizon, with a sun disc drawn
        /// where the sun light points from.
        Color skyTopColor = Color::Hex(0x3A6FB8);
        Color skyHorizonColor = Color::Hex(0xBFD6EA);
        Color skyGroundColor = Color::Hex(0x6F6A62);
        float sunSize = 1.0f;       ///< disc size multiplier, 0 hides it
        float starIntensity = 0.0f; ///< 0 day .. 1 a clear night sky
        /// The scene's ground reaches the horizon all round (a highway between verges and hills),
        /// so the sky is drawn only down to a little below the horizon. Leave it off where the
        /// ground may end in view: the screen below would keep whatever was drawn there before.
        bool groundHidesLowerSky = false;

        /// The light treated as the sun (sky disc, shadows); none: the brightest directional light.
        Light* sun = nullptr;
    };

    static State& Get();
    /// Back to the defaults (done on every scene unload).
    static void Reset();

    // Shorthands for the fields game code touches most.
    static bool fog() { return Get().fog; }
    static void SetFog(bool on) { Get().fog = on; }
    static Color fogColor() { return Get().fogColor; }
    static void SetFogColor(const Color& c) { Get().fogColor = c; }
    static Color ambientLight() { return Get().ambientSkyColor; }
    static void SetAmbientLight(const Color& c) { Get().ambientSkyColor = c; }

    /// Fog factor at a distance: 0 no fog .. 1 fully the fog colour.
    static float FogAmount(float distance);
    /// The most the fog factor changes per metre anywhere (infinite for linear fog that starts
    /// where it ends): a triangle this much longer than another can span that much more fog.
    static float MaxFogSlope();
    /// The sun: `sun` when set and enabled, else the brightest enabled directional light.
    static Light* ResolveSun();
};

} // namespace pf
