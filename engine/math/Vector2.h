#pragma once

namespace engine {

struct Vector3;

// 2D vector of 32-bit floats. Angles are in degrees. Vectors shorter than 1e-5 count as zero: they
// normalize to (0,0) and have no angle to anything.
struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}
    // Implicit on purpose, both ways: dropping z is how game code moves to the XY plane.
    Vector2(const Vector3& v);

    // Index 0 is x, 1 is y; anything else is a programming error (asserted in debug builds).
    float operator[](int index) const;
    float& operator[](int index);

    float magnitude() const;
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // Unit vector in the same direction, or (0,0) when shorter than 1e-5.
    Vector2 normalized() const;
    void normalize();

    constexpr Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    static constexpr float dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float distance(const Vector2& a, const Vector2& b);
    // t is clamped to [0,1].
    static Vector2 lerp(const Vector2& a, const Vector2& b, float t);
    static Vector2 lerpUnclamped(const Vector2& a, const Vector2& b, float t);
    // Moves at most maxDistanceDelta towards target without passing it; a negative delta moves away.
    static Vector2 moveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    // Unsigned angle in [0,180] degrees; 0 when either vector is ~zero.
    static float angle(const Vector2& from, const Vector2& to);
    // In [-180,180] degrees, positive when turning counter-clockwise (from +x towards +y).
    static float signedAngle(const Vector2& from, const Vector2& to);
    static constexpr Vector2 scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 min(const Vector2& a, const Vector2& b);
    static Vector2 max(const Vector2& a, const Vector2& b);
    static Vector2 clampMagnitude(const Vector2& v, float maxLength);
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vector2 perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    // Mirrors direction off the plane (line) with the given unit normal.
    static Vector2 reflect(const Vector2& direction, const Vector2& normal);
};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(const Vector2& v) {
    return {-v.x, -v.y};
}
constexpr Vector2 operator*(const Vector2& v, float s) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator*(float s, const Vector2& v) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator/(const Vector2& v, float s) {
    return {v.x / s, v.y / s};
}

// Approximate: true when the points are within ~1e-5 of each other.
constexpr bool operator==(const Vector2& a, const Vector2& b) {
    return (a - b).sqrMagnitude() < 1e-10f;
}

} // namespace engine
