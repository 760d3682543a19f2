/*
 * Moves the object along its world-space forward axis each frame and answers a missile's trigger
 * contact.
 */
#include "game/modes/carFwd.h"

#include "game/modes/tankt_main_cont.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace game {

void carFwd::update() {
    transform().translate(transform().forward() * (speed * engine::Time::deltaTime()), engine::Space::World);
}

void carFwd::onTriggerEnter(engine::Collider& other) {
    // A missile already put away by another car's contact is ignored, so it is not reported twice.
    if (!other.gameObject().compareTag(MissileTag) || !other.gameObject().activeInHierarchy()) {
        return;
    }
    other.gameObject().setActive(false);
    if (tankt_main_cont::instance) {
        tankt_main_cont::instance->trafficCollision(transform(), true);
    }
}

} // namespace game
