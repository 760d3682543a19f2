/*
 * Implements the parts of the 2D vector that need a square root, trigonometry or Mathf.
 * normalized() is the shared base: normalize() and clampMagnitude() go through it and so inherit
 * its cut-off for tiny vectors. lerp() limits t and hands over to lerpUnclamped(), while
 * signedAngle() takes its size from angle() and its side from the 2D cross product. No state is
 * kept between calls.
 */
#include "engine/math/Vector2.h"

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

#include <cassert>
#include <cmath>

namespace engine {

namespace {
// Below this length a vector has no usable direction.
constexpr float minDirectionLength = 1e-5f;
} // namespace

Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

float Vector2::operator[](int index) const {
    assert(index >= 0 && index < 2);
    return index == 0 ? x : y;
}

float& Vector2::operator[](int index) {
    assert(index >= 0 && index < 2);
    return index == 0 ? x : y;
}

float Vector2::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector2 Vector2::normalized() const {
    float length = magnitude();
    if (length < minDirectionLength) {
        return zero();
    }
    return *this / length;
}

void Vector2::normalize() {
    *this = normalized();
}

float Vector2::distance(const Vector2& a, const Vector2& b) {
    return (a - b).magnitude();
}

Vector2 Vector2::lerp(const Vector2& a, const Vector2& b, float t) {
    return lerpUnclamped(a, b, Mathf::clamp01(t));
}

Vector2 Vector2::lerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::moveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    Vector2 offset = target - current;
    float length = offset.magnitude();
    // The zero test matters for a negative delta: with equal points and a delta of -1 the first
    // test fails, and the division below would be 0/0.
    if (length <= maxDistanceDelta || length == 0.0f) {
        return target;
    }
    return current + offset / length * maxDistanceDelta;
}

float Vector2::angle(const Vector2& from, const Vector2& to) {
    if (from.magnitude() < minDirectionLength || to.magnitude() < minDirectionLength) {
        return 0.0f;
    }
    // atan2 keeps precision near 0 and 180 where acos of the dot product does not.
    float cross = from.x * to.y - from.y * to.x;
    // Dropping the sign of cross makes the result unsigned: from (1,0) to (0,-1) gives cross -1
    // and dot 0, so 90 here and -90 in signedAngle().
    return std::atan2(std::abs(cross), dot(from, to)) * Mathf::Rad2Deg;
}

float Vector2::signedAngle(const Vector2& from, const Vector2& to) {
    float cross = from.x * to.y - from.y * to.x;
    return angle(from, to) * Mathf::sign(cross);
}

Vector2 Vector2::min(const Vector2& a, const Vector2& b) {
    return {Mathf::min(a.x, b.x), Mathf::min(a.y, b.y)};
}

Vector2 Vector2::max(const Vector2& a, const Vector2& b) {
    return {Mathf::max(a.x, b.x), Mathf::max(a.y, b.y)};
}

Vector2 Vector2::clampMagnitude(const Vector2& v, float maxLength) {
    if (v.sqrMagnitude() > maxLength * maxLength) {
        return v.normalized() * maxLength;
    }
    return v;
}

Vector2 Vector2::reflect(const Vector2& direction, const Vector2& normal) {
    // Relies on a unit normal: (1,-1) against (0,1) has dot -1 and becomes (1,1).
    return direction - 2.0f * dot(normal, direction) * normal;
}

} // namespace engine
