/*
 * Works out how many screen pixels one canvas unit covers, and divides the screen by that to get
 * the canvas size.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/app/Screen.h"
#include "platform/math/Mathf.h"

namespace pf {

float Canvas::ScaleFactorFor(float w, float h) const {
    if (constantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
    // An empty screen or reference falls back to 1, which keeps the logarithms finite and the
    // scale above zero for the division in size().
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1.0f;
    // Blending the logarithms keeps a 2x-wide screen and a 2x-tall one symmetric around match 0.5.
    float lw = std::log2(w / referenceResolution.x);
    float lh = std::log2(h / referenceResolution.y);
    // A 2560x720 screen against 1280x720 has logs 1 and 0; match 0.5 gives 2^0.5, about 1.41.
    return std::exp2(Mathf::Lerp(lw, lh, Mathf::Clamp01(matchWidthOrHeight)));
}

float Canvas::scaleFactor() const {
    return ScaleFactorFor(float(Screen::width()), float(Screen::height()));
}

Vector2 Canvas::size() const {
    float k = scaleFactor();
    return {float(Screen::width()) / k, float(Screen::height()) / k};
}

void Canvas::Reflect(Reflector& r) {
    Vector3 ref{referenceResolution.x, referenceResolution.y, 0};
    r.Field("referenceResolution", ref);
    referenceResolution = {ref.x, ref.y};
    r.Field("matchWidthOrHeight", matchWidthOrHeight);
    r.Field("constantPixelSize", constantPixelSize);
    r.Field("constantScaleFactor", constantScaleFactor);
    r.Field("sortingOrder", sortingOrder);
}

} // namespace pf
