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
        fps_ = 0.0f;
        scale_ = 1.0f;
        count_ = 0;
        return;
    }
    if (fps != fps_) count_ = 0;
    fps_ = fps;
    minimum_ = std::isfinite(minimumScale) ? std::clamp(minimumScale, kStep, 1.0f) : 1.0f;
    scale_ = std::clamp(scale_, minimum_, 1.0f);
}

float DynamicResolution::AddFrame(double seconds) {
    if (fps_ <= 0.0f || !std::isfinite(seconds) || seconds <= 0.0 || seconds >= kStallSeconds) return scale_;
    frames_[count_++] = seconds;
    if (count_ < kWindow) return scale_;
    count_ = 0;
    std::nth_element(frames_, frames_ + kWindow / 2, frames_ + kWindow);
    const double median = frames_[kWindow / 2];
    const double budget = 1.0 / double(fps_);
    float next = scale_;
    if (median > budget * kOverBudget) {
        // The scale whose pixels would fit the budget, were every cost a pixel's; the costs that
        // are not leave the next window still over, and it steps again.
        const float fit = scale_ * float(std::sqrt(budget / median));
        next = std::min(OnGrid(std::max(fit, scale_ - kLargestDrop)), scale_ - kStep);
    } else {
        const float up = std::min(OnGrid(scale_ + kStep * 1.5f), 1.0f);
        const double grown = double(up) * double(up) / (double(scale_) * double(scale_));
        if (up > scale_ && median * grown < budget * kRoomAfterStep) next = up;
    }
    scale_ = std::clamp(next, minimum_, 1.0f);
    return scale_;
}

} // namespace pf
