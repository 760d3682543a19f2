/*
 * Setters and loaded fields stay unchecked; these getters bound them on each read, turning NaN or
 * infinity into 1.
 */
#include "engine/render/Light.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

float Light::intensity() const {
    return std::isfinite(intensity_) ? Mathf::clamp(intensity_, 0.0f, 8.0f) : 1.0f;
}

float Light::shadowStrength() const {
    return std::isfinite(shadowStrength_) ? Mathf::clamp01(shadowStrength_) : 1.0f;
}

} // namespace engine
