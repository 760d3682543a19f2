#pragma once
// Routing along Harbourside's street grid, for any pilot that drives or walks the town: corners along the
// streets' centre lines from one point to another.

#include "engine/math/Vector3.h"

#include <vector>

namespace app::bot {

// Harbourside's streets: centre lines at the same values in x and z, a grid of 3 x 3 blocks.
struct GridRoads {
    std::vector<float> lines{-75, -25, 25, 75};
    float halfWidth = 5;
    // Corners from `from` to `to` along the streets (both near a street), ending at `to`.
    std::vector<engine::Vector3> route(const engine::Vector3& from, const engine::Vector3& to) const;
};

} // namespace app::bot
