#include "engine/math/Quaternion.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

namespace {

Vector3 anyPerpendicular(const Vector3& unit) {
    Vector3 helper = std::abs(unit.x) < 0.9f ? Vector3::right() : Vector3::up();
    return Vector3::cross(unit, helper).normalized();
}

// Quaternion of the rotation matrix whose columns are the images of +x, +y and +z. Branches on the
// largest diagonal term so the square root never sees a value near zero.
Quaternion fromBasis(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis) {
    float m00 = xAxis.x, m01 = yAxis.x, m02 = zAxis.x;
    float m10 = xAxis.y, m11 = yAxis.y, m12 = zAxis.y;
    float m20 = xAxis.z, m21 = yAxis.z, m22 = zAxis.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

// Degrees wrapped into [0,360). The float conversion can round 359.9999999 up to 360, hence the last check.
float wrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    float result = static_cast<float>(wrapped);
    return result >= 360.0f ? 0.0f : result;
}

} // namespace

Quaternion Quaternion::euler(float x, float y, float z) {
    return angleAxis(y, Vector3::up()) * angleAxis(x, Vector3::right()) * angleAxis(z, Vector3::forward());
}

Quaternion Quaternion::euler(const Vector3& degrees) {
    return euler(degrees.x, degrees.y, degrees.z);
}

Vector3 Quaternion::eulerAngles() const {
    // Read the angles off the rotation matrix R = Ry * Rx * Rz, in double to keep the gimbal test clean.
    double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n == 0.0) {
        return Vector3::zero();
    }
    double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
    double m00 = 1 - 2 * (qy * qy + qz * qz);
    double m01 = 2 * (qx * qy - qz * qw);
    double m02 = 2 * (qx * qz + qy * qw);
    double m12 = 2 * (qy * qz - qx * qw);
    double m20 = 2 * (qx * qz - qy * qw);
    double m21 = 2 * (qy * qz + qx * qw);
    double m22 = 1 - 2 * (qx * qx + qy * qy);

    double cosX = std::hypot(m02, m22);
    double ex = std::atan2(-m12, cosX);
    double ey = 0.0;
    double ez = 0.0;
    if (cosX > 1e-6) {
        ey = std::atan2(m02, m22);
        // z from the matrix with the y rotation taken out, so y and z stay consistent near gimbal lock.
        double sy = std::sin(ey), cy = std::cos(ey);
        ez = std::atan2(sy * m21 - cy * m01, cy * m00 - sy * m20);
    } else {
        // x = +-90: only y -+ z is defined; put it all in y.
        ey = std::atan2(-m20, m00);
    }
    constexpr double toDegrees = 180.0 / 3.14159265358979323846;
    return {wrapDegrees(ex * toDegrees), wrapDegrees(ey * toDegrees), wrapDegrees(ez * toDegrees)};
}

Quaternion Quaternion::angleAxis(float degrees, const Vector3& axis) {
    Vector3 unit = axis.normalized();
    if (unit == Vector3::zero()) {
        return identity();
    }
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

void Quaternion::toAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = normalized();
    // Flip to the short way round, but leave half turns alone: cos(90 degrees) rounds to a tiny negative w,
    // and angleAxis(180, up) should read back about up, not down.
    if (q.w < -1e-6f) {
        q = {-q.x, -q.y, -q.z, -q.w};
    }
    Vector3 v(q.x, q.y, q.z);
    float s = v.magnitude();
    degrees = Mathf::min(180.0f, 2.0f * std::atan2(s, q.w) * Mathf::Rad2Deg);
    axis = s > 1e-7f ? v / s : Vector3::right();
}

Quaternion Quaternion::lookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f == Vector3::zero()) {
        return identity();
    }
    Vector3 r = Vector3::cross(up.normalized(), f);
    if (r.magnitude() < 1e-6f) {
        return fromToRotation(Vector3::forward(), f);
    }
    r.normalize();
    return fromBasis(r, Vector3::cross(f, r), f);
}

Quaternion Quaternion::fromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) {
        return identity();
    }
    float d = Vector3::dot(a, b);
    if (d < -1.0f + 1e-6f) {
        Vector3 axis = anyPerpendicular(a);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // Half-way quaternion: (a x b, 1 + a.b) normalizes to the rotation by the angle between them.
    Vector3 c = Vector3::cross(a, b);
    return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b, float t) {
    return slerpUnclamped(a, b, Mathf::clamp01(t));
}

Quaternion Quaternion::slerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float d = dot(a, b);
    float sign = 1.0f;
    if (d < 0.0f) {
        d = -d;
        sign = -1.0f;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Nearly equal rotations: sin(theta) is too small to divide by, and a straight line is as good.
    if (d < 0.9995f) {
        float theta = std::acos(d);
        float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    wb *= sign;
    return Quaternion(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w)
        .normalized();
}

Quaternion Quaternion::lerp(const Quaternion& a, const Quaternion& b, float t) {
    return lerpUnclamped(a, b, Mathf::clamp01(t));
}

Quaternion Quaternion::lerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float wa = 1.0f - t;
    float wb = dot(a, b) < 0.0f ? -t : t;
    return Quaternion(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w)
        .normalized();
}

Quaternion Quaternion::rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float total = angle(from, to);
    if (total == 0.0f) {
        return to;
    }
    return slerpUnclamped(from, to, Mathf::min(1.0f, maxDegrees / total));
}

Quaternion Quaternion::inverse(const Quaternion& q) {
    float n = dot(q, q);
    if (n == 0.0f) {
        return identity();
    }
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::angle(const Quaternion& a, const Quaternion& b) {
    // Angle of the relative rotation; atan2 stays accurate for tiny angles where acos(w) does not.
    Quaternion rel = inverse(a) * b;
    float s = Vector3(rel.x, rel.y, rel.z).magnitude();
    return 2.0f * std::atan2(s, std::abs(rel.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::normalized() const {
    float n = std::sqrt(dot(*this, *this));
    if (n < 1e-12f) {
        return identity();
    }
    return {x / n, y / n, z / n, w / n};
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // q v q* expanded: v + w t + u x t with t = 2 u x v, for the vector part u.
    Vector3 u(q.x, q.y, q.z);
    Vector3 t = 2.0f * Vector3::cross(u, v);
    return v + q.w * t + Vector3::cross(u, t);
}

bool operator==(const Quaternion& a, const Quaternion& b) {
    // Scaled by the lengths so a slightly denormalised rotation still equals itself.
    float d = Quaternion::dot(a, b);
    float lengths = std::sqrt(Quaternion::dot(a, a) * Quaternion::dot(b, b));
    return std::abs(d) > (1.0f - 1e-6f) * lengths;
}

} // namespace engine
