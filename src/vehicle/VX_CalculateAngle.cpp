/*
 * Compares directions on the ground plane, as a signed angle or as a bare side.
 */
#include "vehicle/VX_CalculateAngle.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace {
// Uses only x and z, so pitch hardly matters: +z is 0 degrees, +x is 90.
float HeadingDegrees(const pf::Quaternion& q) {
    pf::Vector3 f = q * pf::Vector3::Forward();
    return std::atan2(f.x, f.z) * pf::Mathf::kRad2Deg;
}
} // namespace

float VX_CalculateAngle::CalculateAngle(const pf::Quaternion& A, const pf::Quaternion& B) {
    float diff = HeadingDegrees(B) - HeadingDegrees(A);
    // Wraps into one turn: headings 170 and -170 differ by -340, which becomes 20.
    float d = pf::Mathf::Clamp(diff - 360.0f * std::floor(diff / 360.0f), 0.0f, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float VX_CalculateAngle::ChaseAngle(const pf::Vector3& forward, const pf::Vector3& targetDirection,
                                    const pf::Vector3& up) {
    float dir = pf::Vector3::Dot(pf::Vector3::Cross(forward, targetDirection), up);
    if (dir > 0.0f) return 1.0f;
    if (dir < 0.0f) return -1.0f;
    return 0.0f;
}
