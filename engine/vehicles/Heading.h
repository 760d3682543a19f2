#pragma once
// The heading of an object about +y, as the minimap and the car camera read it.

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

// Degrees about +y (0 = +z, 90 = +x); an object looking straight up or down keeps its yaw angle.
inline float headingOf(const Transform& t) {
    const Vector3 f = t.forward();
    if (std::fabs(f.x) < 1e-6f && std::fabs(f.z) < 1e-6f) {
        return t.eulerAngles().y;
    }
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

} // namespace engine
