/*
 * Drives the traffic toward the tank and reuses its vehicles instead of creating new ones. update
 * moves the common parent and sends cars that fall too far behind back to the front. Collisions,
 * missile hits and item pickups reach the same re_use_vehicleB through the other tank components,
 * each with its own multiplier for the extra gap.
 */
#include "game/modes/tankt_traffic.h"

#include "game/modes/carFwd.h"
#include "game/modes/tankt_main_cont.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"tankt_traffic", [] { tankt_traffic::instance.reset(); }};
} // namespace

void tankt_traffic::awake() {
    instance = this;
}

void tankt_traffic::onDestroy() {
    // Leaves the reference alone if another component has taken it over since.
    if (instance.get() == this) {
        instance.reset();
    }
}

void tankt_traffic::start() {
    forward = forward_b ? 1 : -1;
}

engine::Vector3 tankt_traffic::ahead() const {
    // Ahead follows the tank's facing, with the world forward axis as fallback when no tank is
    // set.
    return mainTank ? mainTank->forward() : engine::Vector3::forward();
}

void tankt_traffic::update() {
    transform().translate(vect * (speed * static_cast<float>(forward) * engine::Time::deltaTime()),
                          engine::Space::World);
    // A recycleBehind of 0 or less turns automatic recycling off; vehicles are then moved only by
    // direct calls.
    if (recycleBehind <= 0 || !mainTank) {
        return;
    }
    engine::Transform* parent = cars ? cars.get() : &transform();
    const engine::Vector3 fwd = ahead();
    const engine::Vector3 at = mainTank->position();
    for (engine::Transform* car : parent->children()) {
        // Children without a carFwd are not recycled here.
        if (!car->gameObject().getComponent<carFwd>()) {
            continue;
        }
        // The dot product is the signed distance along the tank's forward: with recycleBehind 20,
        // a car 25 behind gives -25 and is moved.
        if (engine::Vector3::dot(car->position() - at, fwd) < -recycleBehind) {
            re_use_vehicleB(*car, 1);
            // An empty laneX keeps the car in its lane.
            if (!laneX.empty()) {
                engine::Vector3 p = car->position();
                p.x = laneX[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(laneX.size())))];
                car->setPosition(p);
            }
        }
    }
}

// The jump is totalDistance + offset_ * mul: with 100, 5 and mul 2 the vehicle moves 110 ahead of
// where it was, not of the tank.
void tankt_traffic::re_use_vehicleB(engine::Transform& other, float mul) {
    const engine::Vector3 fwd = ahead();
    other.setPosition(other.position() + fwd * totalDistance);
    other.setPosition(other.position() + fwd * (offset_ * mul));
}

void tankt_traffic::re_use_vehicleA(engine::Transform& other) {
    const engine::Vector3 fwd = ahead();
    other.setPosition(other.position() + fwd * totalDistance);
    other.setPosition(other.position() + fwd * offset_);
    // The gap grows by 0.2 with each call and also widens later re_use_vehicleB jumps, which read
    // the same offset_.
    offset_ += 0.2f;
}

void tankt_traffic::destructedVehicle(engine::Transform& other) {
    if (tankt_main_cont::instance) {
        // Uses the vehicle's position before re_use_vehicleA changes it.
        tankt_main_cont::instance->wreckEffect(0, other.position());
    }
    re_use_vehicleA(other);
}

} // namespace game
