/*
 * Keeps one environment state for the whole process and derives the fog factor, its steepest slope
 * and the sun light from it. FogAmount and MaxFogSlope switch over the same modes and must change
 * together, since the slope is the maximum of the curve's derivative. Nothing is cached, so edits
 * made through Get() count from the next call.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/Light.h"
#include "platform/render/Registry.h"

namespace pf {

using render_detail::Live;

RenderSettings::State& RenderSettings::Get() {
    static State s;
    return s;
}
void RenderSettings::Reset() {
    Get() = State{};
}

float RenderSettings::FogAmount(float d) {
    const State& s = Get();
    if (!s.fog) return 0.0f;
    switch (s.fogMode) {
    case FogMode::Linear: {
        float span = s.fogEndDistance - s.fogStartDistance;
        // Start and end both at 100 m make a hard step instead of a division by zero: 99 gives 0,
        // 100 gives 1.
        if (span <= 0.0f) return d >= s.fogEndDistance ? 1.0f : 0.0f;
        return Mathf::Clamp01((d - s.fogStartDistance) / span);
    }
    case FogMode::Exponential:
        return 1.0f - std::exp(-s.fogDensity * d);
    case FogMode::ExponentialSquared: {
        float x = s.fogDensity * d;
        return 1.0f - std::exp(-x * x);
    }
    }
    return 0.0f;
}

float RenderSettings::MaxFogSlope() {
    const State& s = Get();
    if (!s.fog) return 0.0f;
    switch (s.fogMode) {
    case FogMode::Linear: {
        float span = s.fogEndDistance - s.fogStartDistance;
        return span > 0.0f ? 1.0f / span : std::numeric_limits<float>::infinity();
    }
    case FogMode::Exponential:
        return std::max(s.fogDensity, 0.0f); // steepest at the eye
    case FogMode::ExponentialSquared:
        // 1 - exp(-(a d)^2) rises fastest at d = 1 / (a sqrt 2): a sqrt(2 / e) there.
        return std::fabs(s.fogDensity) * 0.85776f;
    }
    return 0.0f;
}

Light* RenderSettings::ResolveSun() {
    State& s = Get();
    auto& lights = Live<Light>();
    // Compares pointers only, so a sun missing from the live list is not dereferenced.
    if (s.sun && std::find(lights.begin(), lights.end(), s.sun) != lights.end()) return s.sun;
    Light* best = nullptr;
    for (Light* l : lights)
        if (l->type == Light::Type::Directional && (!best || l->intensity > best->intensity)) best = l;
    return best;
}

} // namespace pf
