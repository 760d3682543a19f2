#include "game/modes/trafficCar.h"

#include "game/modes/playerTriggersCar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicles/PathMover.h"

#include <algorithm>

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

bool trafficCar::blocked(float distance) const {
    const engine::Vector3 from = transform().position() + engine::Vector3::up() * 0.8f + transform().forward() * 2.6f;
    return engine::Physics::raycast(from, transform().forward(), distance, blockMask).has_value();
}

bool trafficCar::queued() const {
    const engine::Vector3 from = transform().position() + engine::Vector3::up() * 0.8f + transform().forward() * 2.6f;
    const auto hit = engine::Physics::raycast(from, transform().forward(), lookAhead, blockMask);
    if (!hit || !hit->transform) {
        return false;
    }
    // Only behind a car going its way: one across or against its lane is left to the collision.
    const engine::Transform& ahead = hit->rigidbody ? hit->rigidbody->transform() : *hit->transform;
    return engine::Vector3::dot(ahead.forward(), transform().forward()) > 0.5f;
}

void trafficCar::fixedUpdate() {
    if (!stopped_) {
        if (lookAhead > 0 && queued()) {
            if (auto* mover = getComponent<engine::PathMover>()) {
                mover->stopMoving();
            }
            // Waiting, not hit: it may go as soon as the way is clear.
            stopped_ = true;
            stoppedFor_ = stopSeconds;
        }
        return;
    }
    stoppedFor_ += engine::Time::deltaTime();
    if (stoppedFor_ < stopSeconds) {
        return;
    }
    // A little beyond the braking distance, so it does not stop and go every step at its edge.
    if (blocked(std::max(clearDistance, lookAhead + 0.5f))) {
        return;
    }
    stopped_ = false;
    if (auto* mover = getComponent<engine::PathMover>()) {
        mover->startMoving();
    }
}

} // namespace game
