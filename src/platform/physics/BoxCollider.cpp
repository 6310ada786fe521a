/*
 * Computes a box's world-aligned bounds from its object's pose and reuses the stored result until
 * the pose stamp, centre or size changes.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"

namespace pf {

Bounds BoxCollider::bounds() const {
    const GameObject* go = gameObject();
    if (!go) return Bounds(center, size);
    const uint64_t stamp = go->worldPoseStamp();
    // The centre and size are public fields that can change without touching the pose stamp, so
    // they are compared as well.
    if (stamp == _boundsStamp && std::memcmp(&center, &_boundsCenter, sizeof center) == 0 &&
        std::memcmp(&size, &_boundsSize, sizeof size) == 0)
        return _bounds;
    Vector3 s = go->lossyScale();
    Quaternion q = go->rotation();
    Vector3 c = go->position() + q * Vector3::Scale(center, s);
    Vector3 h = Vector3::Scale(size, s) * 0.5f;
    // Extents of the rotated box along the world axes.
    Vector3 ax = q * Vector3(h.x, 0, 0), ay = q * Vector3(0, h.y, 0), az = q * Vector3(0, 0, h.z);
    // Absolute values also absorb negative scale. Half sizes (1, 0.5, 2) turned 90 degrees about y
    // give extents (2, 0.5, 1).
    Vector3 e{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
              std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
              std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    Bounds b;
    b.center = c;
    b.extents = e;
    _boundsStamp = stamp;
    _boundsCenter = center;
    _boundsSize = size;
    _bounds = b;
    return b;
}

void BoxCollider::Reflect(Reflector& r) {
    r.Field("isTrigger", isTrigger);
    r.Field("center", center);
    r.Field("size", size);
}

} // namespace pf
