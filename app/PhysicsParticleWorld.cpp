/*
 * Answers a particle's movement segment with the physics ray cast hit along it, as point, normal
 * and game object, or nothing.
 */
#include "app/PhysicsParticleWorld.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace app {

std::optional<engine::ParticleHit>
PhysicsParticleWorld::segmentTest(const engine::Vector3& from, const engine::Vector3& to, int layerMask) {
    const engine::Vector3 along = to - from;
    const float length = along.magnitude();
    // A particle that has not moved gives no direction to cast along.
    if (length <= 0.0f) {
        return std::nullopt;
    }
    const auto hit = engine::Physics::raycast(from, along, length, static_cast<std::uint32_t>(layerMask),
                                              engine::QueryTriggerInteraction::Ignore);
    // The result takes its object from the collider, so a hit without one counts as a miss.
    if (!hit || !hit->collider) {
        return std::nullopt;
    }
    return engine::ParticleHit{hit->point, hit->normal, &hit->collider->gameObject()};
}

} // namespace app
