/*
 * Pulls nearby colliders towards playerTarget for a limited time. usePowerFunction starts the
 * period; while it runs, update searches a sphere around this object each frame and moves what it
 * found.
 */
#include "game/economy/magnetPower.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"magnetPower", [] { magnetPower::instance.reset(); }};
} // namespace

void magnetPower::awake() {
    instance = this;
}

void magnetPower::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

void magnetPower::usePowerFunction() {
    usePowerBool = true;
    // Calling this during a running period starts the full time over.
    time = 0;
    uselMask = lMask;
}

void magnetPower::update() {
    const float dt = engine::Time::deltaTime();
    time += dt;
    if (time > totalPowerTime) {
        // Only the search stops here: items already in cols go on moving to the target.
        usePowerBool = false;
    } else if (usePowerBool) {
        cols.clear();
        for (engine::Collider* c : engine::Physics::overlapSphere(transform().position(), size_y, uselMask)) {
            cols.emplace_back(c);
        }
    }
    if (!playerTarget) {
        return;
    }
    const engine::Vector3 target = playerTarget->transform().position();
    for (std::size_t i = 0; i < cols.size(); ++i) {
        engine::Collider* c = cols[i].get();
        if (!c) {
            continue;
        }
        engine::Transform& t = c->transform();
        t.setPosition(engine::Vector3::moveTowards(t.position(), target, speedCoinsMove * dt));
        if (!c->gameObject().activeInHierarchy()) {
            // One item gone inactive ends the pull for the whole list; while the power runs, the
            // next frame's search fills it again.
            cols.clear();
            break;
        }
    }
}

} // namespace game
