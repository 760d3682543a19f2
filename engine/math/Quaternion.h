#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// Rotation as a unit quaternion (x, y, z vector part, w scalar part). Hamilton product; rotating a vector
// is q * v * q^-1, so euler(0, 90, 0) turns forward (+z) into right (+x). All angles are in degrees.
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // Rotates z degrees about the z axis, then x about the x axis, then y about the y axis (fixed axes):
    // euler(x, y, z) == angleAxis(y, up) * angleAxis(x, right) * angleAxis(z, forward).
    static Quaternion euler(float x, float y, float z);
    static Quaternion euler(const Vector3& degrees);
    // Euler angles of this rotation, each in [0,360). A rotation has several triples; this returns one
    // whose x lies in [0,90] or [270,360). At x = 90 or 270 (gimbal lock) z is 0.
    Vector3 eulerAngles() const;

    // Rotation of degrees about axis (need not be unit); identity when axis is ~zero.
    static Quaternion angleAxis(float degrees, const Vector3& axis);
    // The inverse of angleAxis, with degrees in [0,180]. Identity gives 0 degrees about (1,0,0).
    void toAngleAxis(float& degrees, Vector3& axis) const;

    // Rotation that turns +z onto forward and keeps +y as close to up as possible. Identity when forward
    // is ~zero; fromToRotation(forward(), forward) when forward is parallel to up.
    static Quaternion lookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // Shortest rotation turning direction from onto direction to; identity when either is ~zero.
    static Quaternion fromToRotation(const Vector3& from, const Vector3& to);

    // Spherical interpolation along the shorter arc; t is clamped to [0,1].
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion slerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalized linear interpolation along the shorter arc: cheaper than slerp, uneven speed.
    static Quaternion lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion lerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegrees without passing it.
    static Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

    static Quaternion inverse(const Quaternion& q);
    // Angle in [0,180] degrees of the rotation that takes a to b.
    static float angle(const Quaternion& a, const Quaternion& b);
    static constexpr float dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    // Unit-length copy; identity for a zero quaternion.
    Quaternion normalized() const;
};

// a * b applies b first, then a.
Quaternion operator*(const Quaternion& a, const Quaternion& b);
Vector3 operator*(const Quaternion& q, const Vector3& v);

// Approximate, and true for q and -q, which are the same rotation.
bool operator==(const Quaternion& a, const Quaternion& b);

} // namespace engine
