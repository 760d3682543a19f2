/*
 * Computes eased progress for tweens and converts curve types to and from their names. ease()
 * clamps its input, returns the two ends exactly, works out the twelve power curves from the
 * enum's number and leaves the others to a switch. The name table and that arithmetic both rely on
 * the order of EaseType, so a curve inserted or moved there has to be matched here.
 */
#include "engine/anim/Easing.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace engine {

namespace {

// Indexed by the numeric value of EaseType, so the order must be the enum's; both name functions
// depend on it.
constexpr std::array<std::string_view, 32> names = {
    "linear",          "easeInQuad",    "easeOutQuad",    "easeInOutQuad",    "easeInCubic",  "easeOutCubic",
    "easeInOutCubic",  "easeInQuart",   "easeOutQuart",   "easeInOutQuart",   "easeInQuint",  "easeOutQuint",
    "easeInOutQuint",  "easeInSine",    "easeOutSine",    "easeInOutSine",    "easeInExpo",   "easeOutExpo",
    "easeInOutExpo",   "easeInCirc",    "easeOutCirc",    "easeInOutCirc",    "easeInBack",   "easeOutBack",
    "easeInOutBack",   "easeInElastic", "easeOutElastic", "easeInOutElastic", "easeInBounce", "easeOutBounce",
    "easeInOutBounce", "spring",
};

constexpr float Pi = Mathf::PI;

// Four parabolas joined where each reaches 1. As n is d squared, the first gives 1 at t = 1/d; the
// next, at t = 2/d, gives 0.25 + 0.75 = 1.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) {
        return n * t * t;
    }
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float power(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) {
        r *= t;
    }
    return r;
}

// In, out and in-out from the "in" curve of a power.
float powerEase(float t, int n, int variant) {
    // Variant 0 is in, 1 is out and anything else in-out, matching the remainder that ease()
    // passes.
    switch (variant) {
    case 0:
        return power(t, n);
    case 1:
        return 1 - power(1 - t, n);
    default:
        // Two half-size curves meeting at 0.5: with n = 2, t = 0.25 gives 0.125 and t = 0.75 gives
        // 0.875.
        return t < 0.5f ? power(2 * t, n) / 2 : 1 - power(2 - 2 * t, n) / 2;
    }
}

} // namespace

float ease(EaseType type, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Exact ends for every curve: tweens must land on their end values.
    if (t == 0 || t == 1) {
        return t;
    }
    const int index = static_cast<int>(type);
    // Types 1 to 12 run in threes (in, out, in-out) with powers 2 to 5. EaseInOutCubic is 6, so n
    // = 2 + 5 / 3 = 3 in integer division and the variant is 5 % 3 = 2.
    if (index >= 1 && index <= 12) {
        const int n = 2 + (index - 1) / 3;
        return powerEase(t, n, (index - 1) % 3);
    }
    constexpr float back = 1.70158f;
    constexpr float backInOut = back * 1.525f;
    switch (type) {
    case EaseType::Linear:
        return t;
    case EaseType::EaseInSine:
        return 1 - std::cos(t * Pi / 2);
    case EaseType::EaseOutSine:
        return std::sin(t * Pi / 2);
    case EaseType::EaseInOutSine:
        return -(std::cos(Pi * t) - 1) / 2;
    case EaseType::EaseInExpo:
        // Tends to 2^-10, about 0.001, as t nears 0; the early return above supplies the exact 0.
        return std::pow(2.0f, 10 * t - 10);
    case EaseType::EaseOutExpo:
        return 1 - std::pow(2.0f, -10 * t);
    case EaseType::EaseInOutExpo:
        return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case EaseType::EaseInCirc:
        return 1 - std::sqrt(1 - t * t);
    case EaseType::EaseOutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case EaseType::EaseInOutCirc:
        return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - power(-2 * t + 2, 2)) + 1) / 2;
    case EaseType::EaseInBack:
        // Dips below 0 before rising: t = 0.5 gives about -0.088.
        return (back + 1) * t * t * t - back * t * t;
    case EaseType::EaseOutBack:
        return 1 + (back + 1) * power(t - 1, 3) + back * power(t - 1, 2);
    case EaseType::EaseInOutBack:
        return t < 0.5f ? (power(2 * t, 2) * ((backInOut + 1) * 2 * t - backInOut)) / 2
                        : (power(2 * t - 2, 2) * ((backInOut + 1) * (t * 2 - 2) + backInOut) + 2) / 2;
    case EaseType::EaseInElastic:
        return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * Pi / 3));
    case EaseType::EaseOutElastic:
        return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * Pi / 3)) + 1;
    case EaseType::EaseInOutElastic: {
        constexpr float c = 2 * Pi / 4.5f;
        return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                        : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
    }
    case EaseType::EaseInBounce:
        // The in curve is the out curve turned around in both time and value.
        return 1 - outBounce(1 - t);
    case EaseType::EaseOutBounce:
        return outBounce(t);
    case EaseType::EaseInOutBounce:
        return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    case EaseType::Spring:
        // Overshoots and settles, as the game's springy UI pops expect.
        return (std::sin(t * Pi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
               (1 + 1.2f * (1 - t));
    // Reached by values outside the enum, which behave as linear; the power curves have already
    // returned above.
    default:
        return t;
    }
}

std::optional<EaseType> easeTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view n = names[i];
        // Sizes are compared first because this form of std::equal reads as many characters from
        // name as n has. The casts matter because std::tolower is undefined for negative char
        // values.
        if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return static_cast<EaseType>(i);
        }
    }
    return std::nullopt;
}

std::string_view toString(EaseType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < names.size() ? names[i] : "unknown";
}

} // namespace engine
