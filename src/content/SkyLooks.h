#pragma once
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace pf {
class Light;
}

namespace zx {

/// One look of the world around the road or the car: sky gradient, linear fog, hemispheric
/// ambient and the sun (or moon) light.
struct SkyLook {
    pf::Color skyTop, skyHorizon, skyGround;
    pf::Color fog;
    float fogStart, fogEnd; ///< metres
    pf::Color ambientSky, ambientGround;
    float ambientIntensity;
    float sunSize;       ///< the sky's disc, 0 hides it
    float starIntensity; ///< 0 day .. 1 a clear night sky
    pf::Color sunColor;
    float sunIntensity;
    pf::Vector3 sunEuler; ///< degrees
};

/// Every look the game's scenes use.
enum class SkyLookId { ShowcaseDay, ShowcaseNight, RaceDay, RaceNight, RaceDusk, Studio };

const SkyLook& GetSkyLook(SkyLookId id);
/// Puts `look` into the render settings and onto `sun` when there is one.
void ApplySkyLook(const SkyLook& look, pf::Light* sun);
inline void ApplySkyLook(SkyLookId id, pf::Light* sun) {
    ApplySkyLook(GetSkyLook(id), sun);
}

} // namespace zx
