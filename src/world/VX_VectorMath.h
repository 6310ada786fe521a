#pragma once
#include <cmath>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

/// Vector helpers the highway code needs beyond the engine's math.
namespace VX_VectorMath {

/// Spherical interpolation of two vectors: the direction turns by the fraction `t` (0..1) of the
/// angle between them and the length moves linearly. A zero end interpolates the length only.
inline pf::Vector3 Slerp(const pf::Vector3& a, const pf::Vector3& b, float t) {
    t = pf::Mathf::Clamp01(t);
    const float la = a.Magnitude(), lb = b.Magnitude();
    if (la < 1e-6f || lb < 1e-6f) return pf::Vector3::Lerp(a, b, t);
    const pf::Vector3 ua = a / la, ub = b / lb;
    const float dot = pf::Mathf::Clamp(pf::Vector3::Dot(ua, ub), -1.0f, 1.0f);
    const float theta = std::acos(dot) * t;
    pf::Vector3 rel = ub - ua * dot;
    const float relLen = rel.Magnitude();
    pf::Vector3 dir;
    if (relLen < 1e-6f) {
        if (dot > 0.0f)
            dir = ua; // already aligned
        else {
            // Opposite: turn about any axis across a.
            pf::Vector3 axis = pf::Vector3::Cross(ua, pf::Vector3::Up());
            if (axis.SqrMagnitude() < 1e-8f) axis = pf::Vector3::Cross(ua, pf::Vector3::Right());
            dir = pf::Quaternion::AngleAxis(theta * pf::Mathf::kRad2Deg, axis.Normalized()) * ua;
        }
    } else {
        rel = rel / relLen;
        dir = ua * std::cos(theta) + rel * std::sin(theta);
    }
    return dir * (la + (lb - la) * t);
}

} // namespace VX_VectorMath
