/*
 * Evaluates a keyed curve by finding the first key at or beyond `x` and easing from the key before
 * it.
 */
#include "vehicle/DRV_Curve.h"

float DRV_Curve::Evaluate(float x) const {
    if (_keys.empty()) return 0.0f;
    if (x <= _keys.front().x) return _keys.front().y;
    if (x >= _keys.back().x) return _keys.back().y;
    for (std::size_t i = 1; i < _keys.size(); ++i) {
        const Key& b = _keys[i];
        if (x > b.x) continue;
        const Key& a = _keys[i - 1];
        float span = b.x - a.x;
        if (span <= 0.0f) return b.y;
        float t = (x - a.x) / span;
        // Smoothstep: t = 0.25 becomes 0.0625 * 2.5 = 0.15625.
        t = t * t * (3.0f - 2.0f * t);
        return a.y + (b.y - a.y) * t;
    }
    return _keys.back().y;
}
