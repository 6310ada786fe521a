#pragma once
#include <string>

namespace pf {

/// Graphics quality levels 0 (fastest) to 3 (best), switchable at run time: the renderer reads the
/// current level every frame.
class QualitySettings {
public:
    static constexpr int kLevelCount = 4;

    struct Level {
        const char* name;
        float resolutionScale; ///< of the window's drawable size for the 3D scene (the interface is always
                               ///< full)
        int msaaSamples;       ///< 0 or 2/4
        bool shadows;          ///< sun shadow map
        int shadowMapSize;     ///< texels per side
        int pixelLightCount;   ///< point/spot lights lit per fragment; the rest per vertex
        float shadowDistance;  ///< metres in front of the camera that receive shadows
        bool perPixelLighting; ///< false: sun, ambient, highlights and fog per vertex (only the pixel lights
                               ///< per fragment)
        int shadowTaps;        ///< filtered shadow-map comparisons per pixel: 1 or 4
        /// On a software rasteriser, the frame rate the scene's resolution is scaled to hold (see
        /// DynamicResolution), down to `minResolutionScale` of `resolutionScale`; 0: a fixed scale.
        float dynamicFps;
        float minResolutionScale;
        /// Share of the fog's distances the scene is seen to in fog: the fog closes in by this
        /// much, and what it hides wholly is not drawn.
        float viewDistance;
    };

    static int GetQualityLevel();
    /// Clamps to 0..3 (logs out-of-range requests) and takes effect from the next frame.
    static void SetQualityLevel(int level);
    static const Level& current();
    static const Level& level(int index);
    static std::string LevelName(int index);
    static int pixelLightCount() { return current().pixelLightCount; }
    /// Texels per side of the sun's shadow map at `level`, for a sun whose light on a surface
    /// facing it is `sunLight` (linear, intensity applied, its brightest channel). A dim sun (the
    /// moon) casts faint shadows with soft edges, which half the texels per side draw alike, at
    /// a quarter of the map's cost.
    static int ShadowMapSize(const Level& level, float sunLight);
    static constexpr float kDimSunLight = 0.5f;
};

} // namespace pf
