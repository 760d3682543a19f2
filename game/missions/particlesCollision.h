#pragma once
// Particles that hurt: whatever one of its particles hits gets the message "damage" (no receiver
// needed), so a health script on it takes one unit.

#include "engine/core/Component.h"
#include "engine/core/FieldLimits.h"
#include "engine/core/GameObject.h"
#include "engine/anim/ParticleSystem.h"

#include <vector>

namespace game {

class particlesCollision : public engine::Component {
public:
    int currentIndex = 0;
    std::vector<engine::Ref<engine::ParticleSystem>> particles_;

    template <class D>
    static void describe(D& d) {
        using C = particlesCollision;
        d.field("currentIndex", &C::currentIndex, engine::atLeast(0));
        d.field("particles_", &C::particles_);
        d.method("onParticleCollision", &C::onParticleCollision);
    }

    // Sent by the particle system on this object for each hit, with the object hit.
    void onParticleCollision(engine::GameObject* other);

protected:
    void start() override;
};

} // namespace game
