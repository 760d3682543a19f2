#pragma once
// Particles collide with the physics world: the animation module's collision world over physics
// ray casts. Triggers are not solid for particles.

#include "engine/anim/ParticleCollisionWorld.h"

namespace engine {

class PhysicsParticleWorld final : public ParticleCollisionWorld {
public:
    std::optional<ParticleHit> segmentTest(const Vector3& from, const Vector3& to, int layerMask) override;
};

} // namespace engine
