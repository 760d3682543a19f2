#pragma once
// The ground probe both jump components use: a sphere cast straight down from 0.2 above the
// character's feet, against the ground layers, ignoring trigger volumes.

#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

#include <optional>

namespace game {

std::optional<engine::RaycastHit> probeGround(const engine::Vector3& feet, float radius, float dist,
                                              engine::LayerMask ground);

} // namespace game
