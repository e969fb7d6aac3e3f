// Small double-precision helpers for the skeleton and the wind: vectors, rigid frames
// and quaternions.
#pragma once

#include <array>
#include <cmath>

namespace vistral::treekit::detail {

using Vec3 = std::array<double, 3>;
// Quaternion (x, y, z, w), glTF's order.
using Quat = std::array<double, 4>;

inline Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
inline Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline Vec3 Scale(const Vec3& a, double s) {
    return {a[0] * s, a[1] * s, a[2] * s};
}
inline double Dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double Length(const Vec3& a) {
    return std::sqrt(Dot(a, a));
}

// A rigid frame: origin and three orthonormal axes (right-handed).
struct Basis {
    Vec3 Origin{};
    Vec3 X{1.0, 0.0, 0.0};
    Vec3 Y{0.0, 1.0, 0.0};
    Vec3 Z{0.0, 0.0, 1.0};

    // A point of the root frame in this frame's coordinates.
    Vec3 ToLocal(const Vec3& p) const {
        const Vec3 d = Sub(p, Origin);
        return {Dot(d, X), Dot(d, Y), Dot(d, Z)};
    }
    // A direction of the root frame in this frame's coordinates.
    Vec3 DirectionToLocal(const Vec3& v) const { return {Dot(v, X), Dot(v, Y), Dot(v, Z)}; }
};

// The rigid frame of a column-major matrix: its origin, its +Y made unit, its +X made
// square to it; false when the matrix has no usable Y or X.
inline bool BasisOf(const std::array<float, 16>& m, Basis& out) {
    constexpr double kTiny = 1e-12;
    const Vec3 y{m[4], m[5], m[6]};
    const double ly = Length(y);
    if (!(ly > kTiny)) return false;
    out.Y = Scale(y, 1.0 / ly);
    const Vec3 x0{m[0], m[1], m[2]};
    const Vec3 x = Sub(x0, Scale(out.Y, Dot(x0, out.Y)));
    const double lx = Length(x);
    if (!(lx > kTiny)) return false;
    out.X = Scale(x, 1.0 / lx);
    out.Z = Cross(out.X, out.Y);
    out.Origin = {m[12], m[13], m[14]};
    return std::isfinite(out.Origin[0]) && std::isfinite(out.Origin[1]) &&
           std::isfinite(out.Origin[2]);
}

// The basis stored as a joint's rest matrix.
inline Basis BasisOfRigid(const std::array<float, 16>& m) {
    Basis b;
    b.X = {m[0], m[1], m[2]};
    b.Y = {m[4], m[5], m[6]};
    b.Z = {m[8], m[9], m[10]};
    b.Origin = {m[12], m[13], m[14]};
    return b;
}

// The quaternion of the rotation whose columns are x, y, z.
inline Quat QuatOfAxes(const Vec3& x, const Vec3& y, const Vec3& z) {
    const double m00 = x[0], m10 = x[1], m20 = x[2];
    const double m01 = y[0], m11 = y[1], m21 = y[2];
    const double m02 = z[0], m12 = z[1], m22 = z[2];
    const double trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (double& c : q)
        c /= n;
    return q;
}

// a then b applied in a's frame (a * b).
inline Quat Multiply(const Quat& a, const Quat& b) {
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
            a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
            a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

// The turn by `angle` radians about the unit `axis`.
inline Quat QuatOfTurn(const Vec3& axis, double angle) {
    const double s = std::sin(angle / 2.0);
    return {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(angle / 2.0)};
}

} // namespace vistral::treekit::detail
