#include "game/modes/trafficCar.h"

#include "game/modes/playerTriggersCar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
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

bool trafficCar::somethingAtTheBumper() const {
    if (bumperReach <= 0 || bumperHalfWidth <= 0) {
        return false;
    }
    const engine::Transform& t = transform();
    float nose = 2.2f, height = 0.9f;
    if (const auto* box = getComponent<engine::BoxCollider>()) {
        nose = box->center().z + box->size().z / 2;
        height = box->center().y;
    }
    // Ahead along the way it goes (toward its next waypoint), not along its body, which lags a turn:
    // fresh round a corner its nose still points across the street.
    engine::Vector3 way = t.forward();
    if (const auto* mover = getComponent<engine::PathMover>(); mover && mover->path() && mover->path()->count() > 1) {
        engine::Vector3 d = mover->path()->position(mover->targetWaypoint()) - t.position();
        d.y = 0;
        if (d.magnitude() > 0.5f) {
            way = d * (1 / d.magnitude());
        }
    }
    const engine::Vector3 front = t.position() + t.up() * height + way * nose;
    // Spheres a half width across from the nose on, the last one reaching bumperReach.
    const float r = bumperHalfWidth;
    const float last = std::max(r, bumperReach - r);
    for (float ahead = r;; ahead = std::min(ahead + r, last)) {
        const engine::Vector3 c = front + way * ahead;
        if (!engine::Physics::overlapSphere(c, r, blockMask, engine::QueryTriggerInteraction::Ignore).empty()) {
            return true;
        }
        if (ahead >= last) {
            return false;
        }
    }
}

void trafficCar::fixedUpdate() {
    auto* mover = getComponent<engine::PathMover>();
    const float dt = engine::Time::deltaTime();
    if (!stopped_) {
        if (!held_ && mover && mover->isMoving() && somethingAtTheBumper()) {
            held_ = true;
            clearFor_ = 0;
            ++bumperStops;
            mover->stopMoving();
        } else if (held_) {
            clearFor_ = somethingAtTheBumper() ? 0 : clearFor_ + dt;
            if (clearFor_ >= clearSeconds) {
                held_ = false;
                if (mover) {
                    mover->startMoving();
                }
            }
        }
        return;
    }
    stoppedFor_ += dt;
    if (stoppedFor_ < stopSeconds) {
        return;
    }
    const engine::Vector3 from = transform().position() + engine::Vector3::up() * 0.8f + transform().forward() * 2.6f;
    if (engine::Physics::raycast(from, transform().forward(), clearDistance, blockMask) || somethingAtTheBumper()) {
        return;
    }
    stopped_ = false;
    held_ = false;
    if (mover) {
        mover->startMoving();
    }
}

} // namespace game
