/*
 * Turns one particle step into a physics ray cast of exactly that length and reports the struck
 * point, its normal and the object owning the collider.
 */
#include "engine/modules/PhysicsParticleWorld.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine {

std::optional<ParticleHit> PhysicsParticleWorld::segmentTest(const Vector3& from, const Vector3& to,
                                                             int layerMask) {
    const Vector3 along = to - from;
    const float length = along.magnitude();
    // A step without length has no direction to cast along, so it counts as no hit.
    if (length <= 0.0f) {
        return std::nullopt;
    }
    const auto hit = Physics::raycast(from, along, length, static_cast<std::uint32_t>(layerMask),
                                      QueryTriggerInteraction::Ignore);
    if (!hit || !hit->collider) {
        return std::nullopt;
    }
    return ParticleHit{hit->point, hit->normal, &hit->collider->gameObject()};
}

} // namespace engine
