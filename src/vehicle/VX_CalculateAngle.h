#pragma once
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

/// Heading helpers of the racing code base, about the world's vertical axis.
class VX_CalculateAngle {
public:
    /// Signed turn in degrees about the vertical axis from heading A to heading B, in (-180, 180];
    /// positive when B points to the right of A.
    static float CalculateAngle(const pf::Quaternion& A, const pf::Quaternion& B);
    /// 1 when `targetDirection` lies to the right of `forward` (about `up`), -1 to the left, 0 when
    /// straight ahead or behind.
    static float ChaseAngle(const pf::Vector3& forward, const pf::Vector3& targetDirection,
                            const pf::Vector3& up);
};
