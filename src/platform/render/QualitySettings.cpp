#include "platform/render/QualitySettings.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace pf {

namespace {
// Tuned for a software renderer on two cores at 1280x720. Low halves the resolution, which pays
// for its upscale (pixels doubled on a software rasteriser), and sees less far: the fog closes
// in to half its distances and what it hides is not drawn, which saves the triangles' own cost,
// most of what is left of its frame. Medium keeps full
// resolution (a 0.75 scene saved less than the upscale cost) and lights per vertex with one light
// per pixel: a night race's headlight beam. A second, the street lamp nearest the camera, lit the
// nearest, widest stretch of screen per pixel for a glow its painted light pool and the vertices
// already give, at an eighth of the frame. The high levels light per pixel and add the shadow
// map, then anti-aliasing. Their per-pixel shading is nine tenths of their frame on a software
// rasteriser: there the scene's resolution follows the frame rate each promises (the interface
// stays sharp), and High filters its shadows with one tap of the map's own bilinear comparison.
const QualitySettings::Level kLevels[QualitySettings::kLevelCount] = {
    {"Low", 0.5f, 0, false, 512, 0, 0.0f, false, 4, 0.0f, 1.0f, 0.5f},
    {"Medium", 1.0f, 0, false, 1024, 1, 0.0f, false, 4, 0.0f, 1.0f, 1.0f},
    {"High", 1.0f, 0, true, 1024, 4, 60.0f, true, 1, 60.0f, 0.5f, 1.0f},
    {"Ultra", 1.0f, 4, true, 2048, 8, 90.0f, true, 4, 30.0f, 0.5f, 1.0f},
};
int gQuality = 1;
} // namespace

int QualitySettings::GetQualityLevel() {
    return gQuality;
}
void QualitySettings::SetQualityLevel(int level) {
    if (level < 0 || level >= kLevelCount)
        Log::Warn("Render", "quality level " + std::to_string(level) + " is out of range; clamped");
    gQuality = Mathf::Clamp(level, 0, kLevelCount - 1);
}
const QualitySettings::Level& QualitySettings::current() {
    return kLevels[gQuality];
}
const QualitySettings::Level& QualitySettings::level(int index) {
    return kLevels[Mathf::Clamp(index, 0, kLevelCount - 1)];
}
int QualitySettings::ShadowMapSize(const Level& level, float sunLight) {
    constexpr int kSmallest = 256;
    if (!(sunLight >= kDimSunLight) && level.shadowMapSize > kSmallest)
        return std::max(kSmallest, level.shadowMapSize / 2);
    return level.shadowMapSize;
}
std::string QualitySettings::LevelName(int index) {
    return level(index).name;
}

} // namespace pf
