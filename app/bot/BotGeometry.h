#pragma once
// Ground-plane geometry the pilots share: distances and headings on x-z, yaw in degrees from +z
// toward +x (the engine's heading).

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

#include <cmath>

namespace app::bot {

inline float flatDistance(const engine::Vector3& a, const engine::Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

inline float yawOf(const engine::Vector3& forward) {
    return std::atan2(forward.x, forward.z) * engine::Mathf::Rad2Deg;
}

inline float yawTo(const engine::Vector3& from, const engine::Vector3& to) {
    return yawOf(to - from);
}

} // namespace app::bot
