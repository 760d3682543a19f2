/*
 * Implements the 3D vector's lengths, interpolation, rotation towards a goal, damping and
 * projection. Directions and lengths are handled apart: slerpUnclamped() and rotateTowards()
 * divide out both lengths, let turnTowards() swing one unit direction to the other, then multiply
 * by a length interpolated or stepped on its own. Vectors too short to have a direction leave that
 * path early and are treated as plain points. The one value carried from call to call is the
 * velocity that smoothDamp() updates through its reference.
 */
#include "engine/math/Vector3.h"

#include "engine/math/Mathf.h"

#include <cassert>
#include <cmath>

namespace engine {

namespace {

// Below this length a vector has no usable direction.
constexpr float minDirectionLength = 1e-5f;

// Expects a unit vector, since the 0.9 test compares a component with a full length of 1. Just
// under 0.9 the cross product with right still has length about 0.44, and from 0.9 up the y part
// is at most about 0.44, so crossing with up is well conditioned too.
Vector3 anyPerpendicular(const Vector3& unit) {
    // Cross with the axis least aligned with unit so the result never degenerates.
    Vector3 helper = std::abs(unit.x) < 0.9f ? Vector3::right() : Vector3::up();
    return Vector3::cross(unit, helper).normalized();
}

// Unit direction a turned towards unit direction b by t times the angle between them. Opposite
// directions turn about an arbitrary perpendicular axis.
Vector3 turnTowards(const Vector3& a, const Vector3& b, float t) {
    // Both inputs have length 1, so the dot product is the cosine, and what remains of b after
    // removing its part along a has the sine as its length. Example: a (1,0,0), b (0,1,0) and t
    // 0.5 give perp (0,1,0), theta 45 degrees and the result (0.707,0.707,0).
    float cosTheta = Vector3::dot(a, b);
    Vector3 perp = b - a * cosTheta;
    float sinTheta = perp.magnitude();
    // With almost no sideways part there is nothing to normalize. Equal directions need no turn;
    // for opposite ones a perpendicular is chosen, and a sine of 0 with a cosine of -1 makes atan2
    // return half a turn.
    if (sinTheta < 1e-6f) {
        if (cosTheta > 0.0f) {
            return a;
        }
        perp = anyPerpendicular(a);
        sinTheta = 0.0f;
    } else {
        perp /= sinTheta;
    }
    float theta = std::atan2(sinTheta, cosTheta) * t;
    return a * std::cos(theta) + perp * std::sin(theta);
}

} // namespace

float Vector3::operator[](int index) const {
    assert(index >= 0 && index < 3);
    return index == 0 ? x : index == 1 ? y : z;
}

float& Vector3::operator[](int index) {
    assert(index >= 0 && index < 3);
    return index == 0 ? x : index == 1 ? y : z;
}

float Vector3::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector3 Vector3::normalized() const {
    float length = magnitude();
    if (length < minDirectionLength) {
        return zero();
    }
    return *this / length;
}

void Vector3::normalize() {
    *this = normalized();
}

float Vector3::distance(const Vector3& a, const Vector3& b) {
    return (a - b).magnitude();
}

Vector3 Vector3::lerp(const Vector3& a, const Vector3& b, float t) {
    return lerpUnclamped(a, b, Mathf::clamp01(t));
}

Vector3 Vector3::lerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::slerp(const Vector3& a, const Vector3& b, float t) {
    return slerpUnclamped(a, b, Mathf::clamp01(t));
}

Vector3 Vector3::slerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    float lengthA = a.magnitude();
    float lengthB = b.magnitude();
    if (lengthA < minDirectionLength || lengthB < minDirectionLength) {
        // A near-zero end has no direction to turn from or to, so the points are joined by a
        // straight line instead.
        return lerpUnclamped(a, b, t);
    }
    // Length runs linearly while direction follows the arc: (2,0,0) to (0,4,0) at t 0.5 has length
    // 3 at 45 degrees, about (2.12,2.12,0).
    return turnTowards(a / lengthA, b / lengthB, t) * Mathf::lerpUnclamped(lengthA, lengthB, t);
}

Vector3 Vector3::moveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 offset = target - current;
    float length = offset.magnitude();
    // Equal points must return here even for a negative delta, or the division by length would be
    // 0/0.
    if (length <= maxDistanceDelta || length == 0.0f) {
        return target;
    }
    return current + offset / length * maxDistanceDelta;
}

Vector3 Vector3::rotateTowards(const Vector3& current, const Vector3& target, float maxDegreesDelta,
                               float maxMagnitudeDelta) {
    float lengthA = current.magnitude();
    float lengthB = target.magnitude();
    if (lengthA < minDirectionLength || lengthB < minDirectionLength) {
        return moveTowards(current, target, maxMagnitudeDelta);
    }
    Vector3 from = current / lengthA;
    Vector3 to = target / lengthB;
    float total = angle(from, to);
    // Converts the degree limit into a fraction of the whole angle: 30 of 90 degrees gives t =
    // 1/3. A zero angle skips the division, and a negative limit gives a negative t, which turns
    // away from target.
    float t = total > 0.0f ? Mathf::min(1.0f, maxDegreesDelta / total) : 1.0f;
    return turnTowards(from, to, t) * Mathf::moveTowards(lengthA, lengthB, maxMagnitudeDelta);
}

Vector3 Vector3::smoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // Same spring as Mathf::smoothDamp, with the speed limit applied to the vector's length.
    smoothTime = Mathf::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    // Limiting the offset limits the speed: 10 units away with maxSpeed 2 and smoothTime 1, change
    // is cut to 2 and the spring aims at a point 2 units ahead instead of the real target.
    Vector3 change = clampMagnitude(current - target, maxSpeed * smoothTime);
    Vector3 reachable = current - change;

    // A deltaTime of 0 is harmless: temp is 0 and decay is 1, so velocity stays as it was and the
    // result is current.
    Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 result = reachable + (change + temp) * decay;

    // Never step past the goal: land on it and stop.
    if (dot(target - current, result - target) > 0.0f) {
        // The dot product is positive when result lies beyond target along the line of travel, as
        // with 0 towards 10 landing on 11.
        result = target;
        velocity = zero();
    }
    return result;
}

float Vector3::angle(const Vector3& from, const Vector3& to) {
    if (from.magnitude() < minDirectionLength || to.magnitude() < minDirectionLength) {
        return 0.0f;
    }
    // atan2 keeps precision near 0 and 180 where acos of the dot product does not.
    return std::atan2(cross(from, to).magnitude(), dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::signedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // Just the sign of the dot product is used, so axis need not be unit length. From right to up
    // the cross product is forward, giving 90 about forward and -90 about back.
    return angle(from, to) * Mathf::sign(dot(axis, cross(from, to)));
}

Vector3 Vector3::project(const Vector3& v, const Vector3& onNormal) {
    float sqrLength = onNormal.sqrMagnitude();
    if (sqrLength < minDirectionLength * minDirectionLength) {
        return zero();
    }
    // Dividing by the squared length makes up for onNormal appearing twice: (3,4,0) onto (2,0,0)
    // is 6/4 times (2,0,0), which is (3,0,0).
    return onNormal * (dot(v, onNormal) / sqrLength);
}

Vector3 Vector3::projectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    // With a near-zero normal project() returns zero, so v comes back unchanged.
    return v - project(v, planeNormal);
}

Vector3 Vector3::reflect(const Vector3& direction, const Vector3& normal) {
    return direction - 2.0f * dot(normal, direction) * normal;
}

Vector3 Vector3::min(const Vector3& a, const Vector3& b) {
    return {Mathf::min(a.x, b.x), Mathf::min(a.y, b.y), Mathf::min(a.z, b.z)};
}

Vector3 Vector3::max(const Vector3& a, const Vector3& b) {
    return {Mathf::max(a.x, b.x), Mathf::max(a.y, b.y), Mathf::max(a.z, b.z)};
}

Vector3 Vector3::clampMagnitude(const Vector3& v, float maxLength) {
    // Comparing squares saves the square root for vectors already within the limit.
    if (v.sqrMagnitude() > maxLength * maxLength) {
        return v.normalized() * maxLength;
    }
    return v;
}

} // namespace engine
