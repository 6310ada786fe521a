#pragma once
#include <cmath>

#include "platform/math/Vector3.h"

namespace pf {

/// A unit rotation. Euler angles are in degrees and apply about z, then x, then y (roll, pitch, yaw),
/// so a positive yaw turns the forward axis (+z) towards +x, to the right.
struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    /// Rotation of `degrees` about `axis` (need not be unit length).
    static Quaternion AngleAxis(float degrees, const Vector3& axis) {
        Vector3 n = axis.Normalized();
        float h = degrees * Mathf::kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    /// A zero angle's turn is skipped: most calls turn about one axis (a spinning wheel, a heading),
    /// and each turn costs a sine and a cosine.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
        Quaternion q = yDeg != 0.0f ? AxisTurn(yDeg, 1) : Identity();
        if (xDeg != 0.0f) q = q * AxisTurn(xDeg, 0);
        if (zDeg != 0.0f) q = q * AxisTurn(zDeg, 2);
        return q;
    }
    static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
    /// A turn about the x (0), y (1) or z (2) axis: AngleAxis without normalising the axis.
    static Quaternion AxisTurn(float degrees, int axis) {
        float h = degrees * Mathf::kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {axis == 0 ? s : 0.0f, axis == 1 ? s : 0.0f, axis == 2 ? s : 0.0f, std::cos(h)};
    }

    /// Euler angles in degrees, each in [0, 360), the inverse of Euler() for the same order.
    Vector3 EulerAngles() const {
        // Rotation matrix elements for q = y * x * z order.
        float sinx = 2.0f * (w * x - y * z);
        sinx = Mathf::Clamp(sinx, -1.0f, 1.0f);
        float ex = std::asin(sinx);
        float ey, ez;
        if (std::fabs(sinx) < 0.9999f) {
            ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
            ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
        } else {
            ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
            ez = 0.0f;
        }
        auto wrap = [](float r) {
            float d = r * Mathf::kRad2Deg;
            d = std::fmod(d, 360.0f);
            if (d < 0.0f) d += 360.0f;
            return d;
        };
        return {wrap(ex), wrap(ey), wrap(ez)};
    }

    constexpr Quaternion operator*(const Quaternion& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    /// Rotates a vector.
    constexpr Vector3 operator*(const Vector3& v) const {
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    constexpr bool operator==(const Quaternion& o) const {
        return x == o.x && y == o.y && z == o.z && w == o.w;
    }

    static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    Quaternion Normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        return m > 1e-12f ? Quaternion{x / m, y / m, z / m, w / m} : Identity();
    }
    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    /// Angle in degrees between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b) {
        float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
        return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::kRad2Deg;
    }
    /// Spherical interpolation with t clamped to 0..1, along the shorter arc.
    static Quaternion Slerp(const Quaternion& a, Quaternion b, float t) {
        t = Mathf::Clamp01(t);
        float c = Dot(a, b);
        if (c < 0.0f) {
            b = {-b.x, -b.y, -b.z, -b.w};
            c = -c;
        }
        if (c > 0.9995f) {
            Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                         a.w + (b.w - a.w) * t};
            return r.Normalized();
        }
        float th = std::acos(c);
        float s = std::sin(th);
        float wa = std::sin((1.0f - t) * th) / s, wb = std::sin(t * th) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }
    static Quaternion Lerp(const Quaternion& a, Quaternion b, float t) {
        t = Mathf::Clamp01(t);
        if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .Normalized();
    }
    /// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
        float a = Angle(from, to);
        if (a == 0.0f) return to;
        return Slerp(from, to, std::fmin(1.0f, maxDegrees / a));
    }
};

} // namespace pf
