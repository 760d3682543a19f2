#pragma once

#include "engine/math/Vector2.h"

namespace engine {

// 3D vector of 32-bit floats in a left-handed frame: +x right, +y up, +z forward. Angles are in degrees.
// Vectors shorter than 1e-5 count as zero: they normalize to (0,0,0) and have no angle to anything.
struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
    constexpr Vector3(float x, float y) : x(x), y(y) {}
    // Implicit on purpose: a 2D vector lies in the z = 0 plane.
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y) {}

    // Index 0 is x, 1 is y, 2 is z; anything else is a programming error (asserted in debug builds).
    float operator[](int index) const;
    float& operator[](int index);

    float magnitude() const;
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    // Unit vector in the same direction, or (0,0,0) when shorter than 1e-5.
    Vector3 normalized() const;
    void normalize();

    constexpr Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }

    static constexpr float dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // The usual component formula: cross(right, up) == forward.
    static constexpr Vector3 cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(const Vector3& a, const Vector3& b);
    // t is clamped to [0,1].
    static Vector3 lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 lerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Interpolates direction along the arc and length linearly; t is clamped to [0,1].
    static Vector3 slerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 slerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Moves at most maxDistanceDelta towards target without passing it; a negative delta moves away.
    static Vector3 moveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    // Turns current towards target by at most maxDegreesDelta (degrees, not radians) and changes its
    // length by at most maxMagnitudeDelta.
    static Vector3 rotateTowards(const Vector3& current, const Vector3& target, float maxDegreesDelta,
                                 float maxMagnitudeDelta);
    // Critically damped spring towards target, see Mathf::smoothDamp; velocity is the caller's state.
    static Vector3 smoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                              float smoothTime, float maxSpeed, float deltaTime);
    // Unsigned angle in [0,180] degrees; 0 when either vector is ~zero.
    static float angle(const Vector3& from, const Vector3& to);
    // In [-180,180] degrees, positive when the turn from -> to is a positive rotation about axis, i.e.
    // Quaternion::angleAxis(signedAngle(from, to, axis), axis) turns from towards to.
    static float signedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    // Component of v along onNormal (need not be unit); zero when onNormal is ~zero.
    static Vector3 project(const Vector3& v, const Vector3& onNormal);
    static Vector3 projectOnPlane(const Vector3& v, const Vector3& planeNormal);
    // Mirrors direction off the plane with the given unit normal.
    static Vector3 reflect(const Vector3& direction, const Vector3& normal);
    static constexpr Vector3 scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static Vector3 min(const Vector3& a, const Vector3& b);
    static Vector3 max(const Vector3& a, const Vector3& b);
    static Vector3 clampMagnitude(const Vector3& v, float maxLength);
};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(const Vector3& v) {
    return {-v.x, -v.y, -v.z};
}
constexpr Vector3 operator*(const Vector3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator*(float s, const Vector3& v) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator/(const Vector3& v, float s) {
    return {v.x / s, v.y / s, v.z / s};
}

// Approximate: true when the points are within ~1e-5 of each other.
constexpr bool operator==(const Vector3& a, const Vector3& b) {
    return (a - b).sqrMagnitude() < 1e-10f;
}

} // namespace engine
