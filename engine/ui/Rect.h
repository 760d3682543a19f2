#pragma once
// An axis-aligned rectangle: position of its minimum corner and its size.

#include "engine/math/Vector2.h"

namespace engine {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}
    // Any two opposite corners.
    static Rect fromCorners(const Vector2& a, const Vector2& b);

    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Minimum edges inclusive, maximum edges exclusive, so adjacent rectangles never both contain a point.
    bool contains(const Vector2& p) const;
    // The part both cover; zero-sized (at the nearer corner) when they do not overlap.
    static Rect overlap(const Rect& a, const Rect& b);
};

} // namespace engine
