#include "platform/render/DynamicResolution.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {
// Down when the median frame is over the budget by more than this; up only when a step up is
// expected to leave this much of it: between the two the scale rests instead of swinging.
constexpr double kOverBudget = 1.03;
constexpr double kRoomAfterStep = 0.9;
// A decision moves the scale at most this far down: a frame that suddenly costs three times as
// much (a tunnel of lights) is met over a few windows, not by dropping to the floor at once.
constexpr float kLargestDrop = 0.2f;

float OnGrid(float s) {
    return std::floor(s / DynamicResolution::kStep + 1e-3f) * DynamicResolution::kStep;
}
} // namespace

void DynamicResolution::SetTarget(float fps, float minimumScale) {
    if (!(fps > 0.0f)) {
        _fps = 0.0f;
        _scale = 1.0f;
        _count = 0;
        return;
    }
    if (fps != _fps) _count = 0;
    _fps = fps;
    _minimum = std::isfinite(minimumScale) ? std::clamp(minimumScale, kStep, 1.0f) : 1.0f;
    _scale = std::clamp(_scale, _minimum, 1.0f);
}

float DynamicResolution::AddFrame(double seconds) {
    if (_fps <= 0.0f || !std::isfinite(seconds) || seconds <= 0.0 || seconds >= kStallSeconds) return _scale;
    _frames[_count++] = seconds;
    if (_count < kWindow) return _scale;
    _count = 0;
    std::sort(_frames, _frames + kWindow);
    const double median = _frames[kWindow / 2];
    // The window's tail: one long frame (a first draw) says nothing of the scene, two do.
    const double tail = _frames[kWindow - 2];
    const double budget = 1.0 / double(_fps);
    float next = _scale;
    if (median > budget * kOverBudget) {
        // The scale whose pixels would fit the budget, were every cost a pixel's; the costs that
        // are not leave the next window still over, and it steps again.
        const float fit = _scale * float(std::sqrt(budget / median));
        next = std::min(OnGrid(std::max(fit, _scale - kLargestDrop)), _scale - kStep);
    } else if (tail > kHitchSeconds) {
        // Held at its rate with a tail of hitches (a 30 fps level on a busy host): a step down.
        next = OnGrid(_scale - kStep);
    } else {
        const float up = std::min(OnGrid(_scale + kStep * 1.5f), 1.0f);
        const double grown = double(up) * double(up) / (double(_scale) * double(_scale));
        // Up only where the step leaves room in the median and keeps the tail under a hitch.
        if (up > _scale && median * grown < budget * kRoomAfterStep && tail * grown < kHitchSeconds)
            next = up;
    }
    _scale = std::clamp(next, _minimum, 1.0f);
    return _scale;
}

} // namespace pf
