/*
 * Converts colours between sRGB and linear, blends them, and compares them within a tolerance.
 */
#include "engine/math/Color.h"

#include "engine/math/Mathf.h"

namespace engine {

Color Color::linear() const {
    return {Mathf::gammaToLinearSpace(r), Mathf::gammaToLinearSpace(g), Mathf::gammaToLinearSpace(b), a};
}

Color Color::gamma() const {
    return {Mathf::linearToGammaSpace(r), Mathf::linearToGammaSpace(g), Mathf::linearToGammaSpace(b), a};
}

Color Color::lerp(const Color& a, const Color& b, float t) {
    return lerpUnclamped(a, b, Mathf::clamp01(t));
}

Color Color::lerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool operator==(const Color& x, const Color& y) {
    Color d = x - y;
    // Comparing the squared distance with 1e-5 squared avoids a square root. A NaN component makes
    // the result false, even for a colour compared with itself.
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

} // namespace engine
