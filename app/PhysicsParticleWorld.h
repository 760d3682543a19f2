#pragma once
// Particles collide with the physics world: the animation module's collision world over physics
// ray casts. Triggers are not solid for particles.

#include "engine/anim/ParticleCollisionWorld.h"

namespace app {

class PhysicsParticleWorld final : public engine::ParticleCollisionWorld {
public:
    std::optional<engine::ParticleHit> segmentTest(const engine::Vector3& from, const engine::Vector3& to,
                                                   int layerMask) override;
};

} // namespace app
