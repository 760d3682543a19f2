#pragma once

#include <cmath>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace engine {

namespace detail {
// A call with mixed int and float arguments (clamp(x, 0, 1)) takes the float overload, as game code
// expects; only all-integral calls stay integral.
template <typename... Ts>
concept MixedArithmetic = (std::is_arithmetic_v<Ts> && ...) && !(std::is_integral_v<Ts> && ...);
} // namespace detail

// Scalar helpers on 32-bit floats. Angles are in degrees unless a name says otherwise; the trigonometric
// functions (sin, cos, atan2, ...) work in radians like their std counterparts.
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Smallest positive (denormal) float, 1.401298e-45.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static constexpr float abs(float v) { return v < 0 ? -v : v; }
    static constexpr int abs(int v) { return v < 0 ? -v : v; }
    // 1 for zero and positive values, -1 for negative ones.
    static constexpr float sign(float v) { return v >= 0 ? 1.0f : -1.0f; }

    static constexpr float min(float a, float b) { return a < b ? a : b; }
    static constexpr int min(int a, int b) { return a < b ? a : b; }
    static constexpr float max(float a, float b) { return a > b ? a : b; }
    static constexpr int max(int a, int b) { return a > b ? a : b; }
    // An empty list gives 0.
    static constexpr float min(std::initializer_list<float> values);
    static constexpr int min(std::initializer_list<int> values);
    static constexpr float max(std::initializer_list<float> values);
    static constexpr int max(std::initializer_list<int> values);

    // value < min gives min, else value > max gives max, else value. With min > max that order decides:
    // clamp(5, 10, 0) is 10.
    static constexpr float clamp(float value, float min, float max);
    static constexpr int clamp(int value, int min, int max);
    static constexpr float clamp01(float value) { return clamp(value, 0.0f, 1.0f); }

    template <typename A, typename B>
    requires detail::MixedArithmetic<A, B>
    static constexpr float min(A a, B b) { return min(static_cast<float>(a), static_cast<float>(b)); }
    template <typename A, typename B>
    requires detail::MixedArithmetic<A, B>
    static constexpr float max(A a, B b) { return max(static_cast<float>(a), static_cast<float>(b)); }
    template <typename A, typename B, typename C>
    requires detail::MixedArithmetic<A, B, C>
    static constexpr float clamp(A value, B min, C max) {
        return clamp(static_cast<float>(value), static_cast<float>(min), static_cast<float>(max));
    }

    // t is clamped to [0,1].
    static constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
    static constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value lies between a and b, clamped to [0,1]; 0 when a == b.
    static constexpr float inverseLerp(float a, float b, float value);
    // Like lerp but takes the short way round the circle; the result is not wrapped into [0,360).
    static float lerpAngle(float a, float b, float t);
    // Moves at most maxDelta towards target without passing it; a negative maxDelta moves away.
    static constexpr float moveTowards(float current, float target, float maxDelta);
    static float moveTowardsAngle(float current, float target, float maxDelta);
    // Shortest signed difference target - current, in [-180,180].
    static float deltaAngle(float current, float target);
    // Hermite ease between from and to; t is clamped to [0,1].
    static constexpr float smoothStep(float from, float to, float t);
    // Critically damped spring towards target that reaches it in roughly smoothTime seconds, never
    // overshoots, and moves no faster than maxSpeed. velocity is the caller's state between calls.
    static float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    // Wraps t into [0,length]; works for negative t.
    static float repeat(float t, float length);
    // Bounces t back and forth between 0 and length.
    static float pingPong(float t, float length);

    // Nearest integer; exact halves go to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2),
    // independent of the FPU rounding mode.
    static float round(float v);
    static float floor(float v) { return std::floor(v); }
    static float ceil(float v) { return std::ceil(v); }
    // The *ToInt variants saturate outside the int range and give 0 for NaN.
    static int roundToInt(float v);
    static int floorToInt(float v);
    static int ceilToInt(float v);

    static float sqrt(float v) { return std::sqrt(v); }
    static float pow(float v, float p) { return std::pow(v, p); }
    static float exp(float v) { return std::exp(v); }
    static float log(float v) { return std::log(v); }
    static float log(float v, float base) { return std::log(v) / std::log(base); }
    static float log10(float v) { return std::log10(v); }
    static float sin(float radians) { return std::sin(radians); }
    static float cos(float radians) { return std::cos(radians); }
    static float tan(float radians) { return std::tan(radians); }
    static float asin(float v) { return std::asin(v); }
    static float acos(float v) { return std::acos(v); }
    static float atan(float v) { return std::atan(v); }
    static float atan2(float y, float x) { return std::atan2(y, x); }

    // Equality with a tolerance relative to the operands' size: |b-a| < max(1e-6 * max(|a|,|b|), 8 *
    // Epsilon).
    static constexpr bool approximately(float a, float b) {
        return abs(b - a) < max(1e-6f * max(abs(a), abs(b)), Epsilon * 8);
    }

    // Zero and negative values are not powers of two.
    static constexpr bool isPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
    // Smallest power of two >= value; 0 for value <= 0 and for values above 2^30 (no int result).
    static constexpr int nextPowerOfTwo(int value);
    // Nearest power of two; ties go to the larger one. 0 for value <= 0.
    static constexpr int closestPowerOfTwo(int value);

    // sRGB transfer curve, for colour components in [0,1].
    static float gammaToLinearSpace(float value);
    static float linearToGammaSpace(float value);
};

constexpr float Mathf::min(std::initializer_list<float> values) {
    if (values.size() == 0) {
        return 0;
    }
    float result = *values.begin();
    for (float v : values) {
        result = min(result, v);
    }
    return result;
}

constexpr int Mathf::min(std::initializer_list<int> values) {
    if (values.size() == 0) {
        return 0;
    }
    int result = *values.begin();
    for (int v : values) {
        result = min(result, v);
    }
    return result;
}

constexpr float Mathf::max(std::initializer_list<float> values) {
    if (values.size() == 0) {
        return 0;
    }
    float result = *values.begin();
    for (float v : values) {
        result = max(result, v);
    }
    return result;
}

constexpr int Mathf::max(std::initializer_list<int> values) {
    if (values.size() == 0) {
        return 0;
    }
    int result = *values.begin();
    for (int v : values) {
        result = max(result, v);
    }
    return result;
}

constexpr float Mathf::clamp(float value, float min, float max) {
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

constexpr int Mathf::clamp(int value, int min, int max) {
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

constexpr float Mathf::inverseLerp(float a, float b, float value) {
    if (a == b) {
        return 0;
    }
    return clamp01((value - a) / (b - a));
}

constexpr float Mathf::moveTowards(float current, float target, float maxDelta) {
    if (abs(target - current) <= maxDelta) {
        return target;
    }
    return current + sign(target - current) * maxDelta;
}

constexpr float Mathf::smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return to * t + from * (1.0f - t);
}

constexpr int Mathf::nextPowerOfTwo(int value) {
    if (value <= 0 || value > (1 << 30)) {
        return 0;
    }
    int result = 1;
    while (result < value) {
        result <<= 1;
    }
    return result;
}

constexpr int Mathf::closestPowerOfTwo(int value) {
    if (value <= 0) {
        return 0;
    }
    if (value >= (1 << 30)) {
        return 1 << 30;
    }
    int upper = nextPowerOfTwo(value);
    int lower = upper == value ? upper : upper >> 1;
    return upper - value <= value - lower ? upper : lower;
}

} // namespace engine
