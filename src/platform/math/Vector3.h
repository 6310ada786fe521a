/*
 * Float vector arithmetic for three and two dimensions, all inline. The binary operators work per
 * component and return new values, while the compound ones change the object in place and return
 * it for chaining. Helpers that need a length build on Magnitude or SqrMagnitude, and Normalized,
 * ProjectOnPlane and Angle test for a near-zero length before dividing; plain division leaves a
 * zero divisor to the caller.
 */
#pragma once
#include <cmath>

#include "platform/math/Mathf.h"

namespace pf {

/// A 3D vector in world units (metres). The engine's axes: x right, y up, z forward (the road's direction).
struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Exact comparison with no tolerance: 0 equals -0, a NaN component makes a vector unequal even
    // to itself, and results that differ by rounding count as different.
    constexpr bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vector3& o) const { return !(*this == o); }
    // Indices are not range-checked: anything other than 0 or 1 selects z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root, so compare it with squared lengths: (3, 4, 0) gives 25 where
    // Magnitude gives 5.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    /// Unit vector in the same direction; the zero vector for very short vectors.
    Vector3 Normalized() const {
        float m = Magnitude();
        // A NaN length fails this comparison too and yields the zero vector.
        return m > 1e-5f ? *this / m : Zero();
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Order matters: Cross(Right, Up) is (0, 0, 1), Forward, and swapping the arguments flips the
    // sign.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        t = Mathf::Clamp01(t);
        return a + (b - a) * t;
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static Vector3 MoveTowards(const Vector3& cur, const Vector3& target, float maxDelta) {
        Vector3 d = target - cur;
        float m = d.Magnitude();
        // Returning the target itself lands on it exactly instead of overshooting: from 0 towards
        // x = 10, a step of 3 gives 3 and a step of 12 gives 10. The zero test matters when
        // maxDelta is negative, where the first test fails and the division below would be by
        // zero.
        if (m <= maxDelta || m == 0.0f) return target;
        return cur + d / m * maxDelta;
    }
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
        // Dividing by the squared length means n need not be a unit vector: v (1, 2, 0) and n (0,
        // 2, 0) give 4 / 4 = 1, leaving (1, 0, 0).
        float sq = n.SqrMagnitude();
        if (sq < 1e-12f) return v;
        return v - n * (Dot(v, n) / sq);
    }
    static Vector3 Min(const Vector3& a, const Vector3& b) {
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vector3 Max(const Vector3& a, const Vector3& b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }
    /// Unsigned angle between two vectors in degrees.
    static float Angle(const Vector3& a, const Vector3& b) {
        float d = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
        if (d < 1e-15f) return 0.0f;
        // Rounding can push the cosine of nearly parallel vectors just past 1, where acos returns
        // NaN, hence the clamp.
        return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::kRad2Deg;
    }
};

inline constexpr Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

/// A 2D vector (screen and canvas coordinates, pointer deltas).
struct Vector2 {
    float x = 0.0f, y = 0.0f;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    float Magnitude() const { return std::sqrt(x * x + y * y); }
};

} // namespace pf
