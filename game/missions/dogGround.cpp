/*
 * Looks for ground below a point and returns the hit, or an empty optional when nothing is within
 * reach.
 */
#include "game/missions/dogGround.h"

#include "engine/physics/Physics.h"

namespace game {

std::optional<engine::RaycastHit> probeGround(const engine::Vector3& feet, float radius, float dist,
                                              engine::LayerMask ground) {
    // With radius 0.3 and dist 0.5 the sphere's underside reaches 0.6 below the feet.
    return engine::Physics::sphereCast(feet + engine::Vector3(0, 0.2f, 0), radius, engine::Vector3::down(), dist,
                                       ground, engine::QueryTriggerInteraction::Ignore);
}

} // namespace game
