/*
 * Passes each particle hit on as a message to the object struck, and at start stores this object's
 * own particle system in its list slot.
 */
#include "game/missions/particlesCollision.h"

#include "engine/anim/ParticleSystem.h"

namespace game {

void particlesCollision::start() {
    // With currentIndex 3 and an empty list, the list grows to 4 entries and slots 0 to 2 stay
    // empty.
    if (currentIndex >= static_cast<int>(particles_.size())) {
        particles_.resize(static_cast<std::size_t>(currentIndex) + 1);
    }
    particles_[static_cast<std::size_t>(currentIndex)] =
        engine::Ref<engine::ParticleSystem>(gameObject().getComponent<engine::ParticleSystem>());
}

void particlesCollision::onParticleCollision(engine::GameObject* other) {
    if (other) {
        other->sendMessage("damage", engine::SendOption::DontRequireReceiver);
    }
}

} // namespace game
