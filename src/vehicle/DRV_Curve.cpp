/*
 * Evaluates a keyed curve by clamping outside its keys and blending the two neighbouring keys with
 * a smoothstep inside them.
 */
#include "vehicle/DRV_Curve.h"

float DRV_Curve::Evaluate(float x) const {
    if (keys_.empty()) return 0.0f;
    if (x <= keys_.front().x) return keys_.front().y;
    if (x >= keys_.back().x) return keys_.back().y;
    for (std::size_t i = 1; i < keys_.size(); ++i) {
        const Key& b = keys_[i];
        if (x > b.x) continue;
        const Key& a = keys_[i - 1];
        float span = b.x - a.x;
        if (span <= 0.0f) return b.y;
        float t = (x - a.x) / span;
        // A quarter of the way along, t = 0.25 becomes 0.0625 * 2.5 = 0.15625, so the value leaves
        // a key slowly.
        t = t * t * (3.0f - 2.0f * t);
        return a.y + (b.y - a.y) * t;
    }
    return keys_.back().y;
}
