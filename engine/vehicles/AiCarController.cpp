/*
 * Drives a car along a waypoint path by handing steering and throttle to the CarController on the
 * same object at each physics step. Each step picks the goal waypoint, steers towards it, lowers
 * the wanted speed for corners and large heading errors, and lets an obstacle ahead override the
 * throttle.
 */
#include "engine/vehicles/AiCarController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicles/CarController.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AiCarController::awake() {
    car_ = getComponent<CarController>();
    if (!car_) {
        Log::error("AiCarController on {}: needs a CarController on the same object", gameObject().path());
    }
}

void AiCarController::setPath(WaypointPath* path) {
    path_ = path;
    finished_ = false;
    // Driving starts at the waypoint nearest to the car, not at the first one.
    current_ = path ? std::max(0, path->nearest(transform().position())) : 0;
}

void AiCarController::setTargetSpeed(float kmh) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(kmh >= 0) || !std::isfinite(kmh)) {
        Log::error("AiCarController on {}: target speed must not be negative, got {}", gameObject().path(),
                   kmh);
        return;
    }
    targetSpeed_ = kmh;
}

void AiCarController::fixedUpdate() {
    CarController* car = car_.get();
    WaypointPath* p = path_.get();
    if (!car) {
        return;
    }
    if (!p || p->count() == 0 || finished_) {
        car->setDriverInput(0, 0, true);
        return;
    }
    const int n = p->count();
    // The path may have become shorter since the last step.
    current_ = std::clamp(current_, 0, n - 1);
    const Vector3 position = transform().position();
    Vector3 goal = p->position(current_);
    Vector3 flat = goal - position;
    // Height is ignored, so a waypoint above or below the road can still be reached.
    flat.y = 0;
    if (flat.magnitude() < reachDistance_) {
        if (current_ + 1 < n) {
            ++current_;
        } else if (loop_) {
            current_ = 0;
        } else {
            finished_ = true;
            car->setDriverInput(0, 0, true);
            return;
        }
        goal = p->position(current_);
        flat = goal - position;
        flat.y = 0;
    }
    const Vector3 forward = transform().forward();
    const float angle = Vector3::signedAngle(Vector3(forward.x, 0, forward.z), flat, Vector3::up());
    // With a 30 degree steering limit, a goal 15 degrees off gives 0.5. The minimum of 1 avoids a
    // division by zero.
    const float steer = std::clamp(angle / std::max(car->maxSteerAngle(), 1.0f), -1.0f, 1.0f);

    // Slow down for the corner ahead: the turn between this leg and the next.
    float wanted = targetSpeed_;
    if (n > 2 && (loop_ || current_ + 1 < n)) {
        const Vector3 nextLeg = p->position(current_ + 1 < n ? current_ + 1 : 0) - goal;
        const float corner = Vector3::angle(Vector3(flat.x, 0, flat.z), Vector3(nextLeg.x, 0, nextLeg.z));
        // The corner counts fully within 10 units of the goal and not at all from 40. A 90 degree
        // turn 25 units away gives 1 * 0.5, halfway to the corner speed.
        const float t =
            Mathf::clamp01(corner / 90.0f) * Mathf::clamp01(1.0f - (flat.magnitude() - 10.0f) / 30.0f);
        wanted = Mathf::lerp(targetSpeed_, std::min(cornerSpeed_, targetSpeed_), t);
    }
    // Also when the car points far off its goal.
    wanted *= Mathf::lerp(1.0f, 0.4f, Mathf::clamp01((std::fabs(angle) - 20.0f) / 60.0f));

    obstacle_ = false;
    if (obstacleMask_.value != LayerMask::Nothing && sensorLength_ > 0) {
        const Vector3 origin = position + Vector3::up() * 0.5f + forward * sensorOffset_;
        if (auto hit = Physics::raycast(origin, forward, sensorLength_, obstacleMask_,
                                        QueryTriggerInteraction::Ignore)) {
            // Its own colliders are not obstacles.
            const Rigidbody* own = getComponent<Rigidbody>();
            const Rigidbody* other = hit->collider ? hit->collider->attachedRigidbody() : nullptr;
            obstacle_ = !(own && other == own);
        }
    }
    const float speed = car->speed();
    float throttle = 0;
    if (obstacle_) {
        // Brakes while the car still moves forward faster than 1, then lets go.
        throttle = speed > 1 ? -1.0f : 0.0f;
    } else {
        // Proportional control: 5 below the wanted speed gives 0.5, and 10 or more gives full
        // throttle.
        throttle = std::clamp((wanted - speed) / 10.0f, -1.0f, 1.0f);
    }
    car->setDriverInput(steer, throttle, obstacle_ && speed < 1);
}

} // namespace engine
