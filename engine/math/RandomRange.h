#pragma once
// A start value that is either one constant or picked at random between two: scene data writes a
// number (or a colour) for the constant and a pair [low, high] for the range.

#include "engine/math/Color.h"

namespace engine {

struct RandomRange {
    float min = 0;
    float max = 0;

    constexpr RandomRange() = default;
    constexpr RandomRange(float value) : min(value), max(value) {} // NOLINT: a constant reads as a range
    constexpr RandomRange(float low, float high) : min(low), max(high) {}

    constexpr bool isConstant() const { return min == max; }
    // `t` in 0..1 from the caller's random sequence.
    constexpr float at(float t) const { return min + (max - min) * t; }
    constexpr bool operator==(const RandomRange&) const = default;
};

struct ColorRange {
    Color min = Color::white();
    Color max = Color::white();

    constexpr ColorRange() = default;
    constexpr ColorRange(const Color& c) : min(c), max(c) {} // NOLINT: a constant reads as a range
    constexpr ColorRange(const Color& low, const Color& high) : min(low), max(high) {}

    constexpr bool isConstant() const {
        return min.r == max.r && min.g == max.g && min.b == max.b && min.a == max.a;
    }
    // One `t` for all four channels: the colour lies on the line between the two.
    Color at(float t) const { return Color::lerpUnclamped(min, max, t); }
};

} // namespace engine
