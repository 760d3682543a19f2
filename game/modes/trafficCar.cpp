#include "game/modes/trafficCar.h"

#include "game/modes/playerTriggersCar.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicles/PathMover.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {
// The bodies traffic could shove (every dynamic rigidbody), looked up at most twice a second and shared
// by all traffic cars: a bumper only asks the physics world when one of them is near.
struct Shovable {
    const engine::Engine* engine = nullptr;
    float lookedAt = -1e9f;
    std::vector<engine::Ref<engine::Rigidbody>> bodies;
};
Shovable shovable;
const engine::StaticState::Registration registration{"trafficCar", [] { shovable = {}; }};

const std::vector<engine::Ref<engine::Rigidbody>>& shovableBodies() {
    const float now = engine::Time::time();
    const engine::Engine* current = &engine::Engine::current();
    if (shovable.engine != current || now < shovable.lookedAt || now - shovable.lookedAt > 0.5f) {
        shovable.engine = current;
        shovable.lookedAt = now;
        shovable.bodies.clear();
        for (engine::Rigidbody* body : engine::findObjectsOfType<engine::Rigidbody>()) {
            if (!body->isKinematic()) {
                shovable.bodies.emplace_back(body);
            }
        }
    }
    return shovable.bodies;
}
} // namespace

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
    // Nothing that could be shoved anywhere near: no need to ask.
    const float near = nose + bumperReach + 5;
    bool any = false;
    for (const auto& body : shovableBodies()) {
        if (body && body->isActiveAndEnabled() && blockMask.contains(body->gameObject().layer())) {
            engine::Vector3 d = body->transform().position() - t.position();
            d.y = 0;
            any = any || d.magnitude() < near;
        }
    }
    if (!any) {
        return false;
    }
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
