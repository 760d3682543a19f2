/*
 * Fires an instant-hit gun at the rider its aim points at while the button is held. update runs
 * the two timers, for the next shot and for hiding the tracer, and fire checks target, range and
 * walls before it shows the shot and deals damage.
 */
#include "game/modes/bikeGun.h"

#include "game/modes/chaseBikeHealth.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"

namespace game {

void bikeGun::update() {
    const float seconds = engine::Time::deltaTime();
    wait_ -= seconds;
    if (tracerLeft_ > 0) {
        tracerLeft_ -= seconds;
        if (tracerLeft_ <= 0 && tracer) {
            tracer->setActive(false);
        }
    }
    if (wait_ <= 0 && engine::Input::getButton(fireButton)) {
        // Restarted before fire, so an attempt with no valid target also uses up the interval.
        wait_ = interval;
        fire();
    }
}

void bikeGun::fire() {
    engine::Transform* target = aim ? aim->target.get() : nullptr;
    auto* health = target ? target->gameObject().getComponent<chaseBikeHealth>() : nullptr;
    if (!health || health->isDead || !target->gameObject().activeInHierarchy()) {
        return;
    }
    const engine::Vector3 from = transform().position();
    const engine::Vector3 to = target->position() + engine::Vector3{0, 0.9f, 0};
    const engine::Vector3 line = to - from;
    const float length = line.magnitude();
    // The lower limit also protects the division by length below.
    if (length > range || length < 0.01f) {
        return;
    }
    const engine::Vector3 dir = line / length;
    float reach = length;
    bool hit = true;
    // With an empty mask no ray is cast and walls never block a shot.
    if (lineOfSightMask.value != engine::LayerMask::Nothing) {
        if (auto wall = engine::Physics::raycast(from, dir, length, lineOfSightMask,
                                                 engine::QueryTriggerInteraction::Ignore)) {
            // A blocked shot still counts, sounds and draws its tracer up to the wall, but deals
            // no damage.
            reach = wall->distance;
            hit = false;
        }
    }
    shots_ += 1;
    if (shotSound) {
        shotSound->play();
    }
    if (tracer) {
        // The bar is placed by its middle: for a reach of 10 it sits 5 units out and is scaled to
        // 10 along z.
        tracer->transform().setPosition(from + dir * (reach / 2));
        tracer->transform().setRotation(engine::Quaternion::lookRotation(dir));
        engine::Vector3 s = tracer->transform().localScale();
        tracer->transform().setLocalScale({s.x, s.y, reach});
        tracer->setActive(true);
        tracerLeft_ = 0.06f;
    }
    if (hit) {
        health->damage(damagePerShot);
    }
}

} // namespace game
