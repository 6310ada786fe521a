/*
 * Keeps a box as centre and half size and works out its corners on demand. Growing the box goes
 * the other way: the corners are widened per axis and SetMinMax turns them back into centre and
 * extents. Boxes that only touch count as intersecting, and a point on a face counts as contained.
 */
#pragma once
#include "platform/math/Vector3.h"

namespace pf {

/// A world-axis-aligned box given by centre and extents (half size).
struct Bounds {
    Vector3 center;
    Vector3 extents;

    // A default box is a single point at the origin, so growing it with Encapsulate keeps the
    // origin inside the result.
    constexpr Bounds() = default;
    // Takes the full size, not the half size: (2, 4, 6) is stored as extents (1, 2, 3).
    constexpr Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

    constexpr Vector3 Size() const { return extents * 2.0f; }
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    void SetMinMax(const Vector3& mn, const Vector3& mx) {
        extents = (mx - mn) * 0.5f;
        // Uses the extents just set, so the order matters: 2 and 6 give extents 2, then centre 4.
        center = mn + extents;
    }
    /// Grows the box to contain a point.
    void Encapsulate(const Vector3& p) { SetMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p)); }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.Min());
        Encapsulate(b.Max());
    }
    bool Contains(const Vector3& p) const {
        Vector3 mn = Min(), mx = Max();
        return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
    }
    bool Intersects(const Bounds& o) const {
        Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
};

} // namespace pf
