#include "game/modes/trafficCar.h"

#include "game/modes/playerTriggersCar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/vehicles/PathMover.h"

namespace game {

void trafficCar::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || collision.gameObject->layer() == playerTriggersCar::TrafficLayer) {
        return;
    }
    if (auto* mover = getComponent<engine::PathMover>()) {
        mover->stopMoving();
    }
    ++collisions;
    stopped_ = true;
    stoppedFor_ = 0;
}

void trafficCar::fixedUpdate() {
    if (!stopped_) {
        return;
    }
    stoppedFor_ += engine::Time::deltaTime();
    if (stoppedFor_ < stopSeconds) {
        return;
    }
    const engine::Vector3 from = transform().position() + engine::Vector3::up() * 0.8f + transform().forward() * 2.6f;
    if (engine::Physics::raycast(from, transform().forward(), clearDistance, blockMask)) {
        return;
    }
    stopped_ = false;
    if (auto* mover = getComponent<engine::PathMover>()) {
        mover->startMoving();
    }
}

} // namespace game
