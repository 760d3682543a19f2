/*
 * Places a camera behind a target from a yaw of its own. Each lateUpdate first adjusts that yaw by
 * input and by a limited drift towards the target's facing, then eases the position towards
 * wanted() and looks at the target again. The previous target position and yaw are kept between
 * frames to measure speed and turning, and snapBehind seeds them so that the first frame sees no
 * jump.
 */
#include "game/missions/dogFollowCamera.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Signed shortest turn in degrees: from 350 to 10 the difference is -340, which becomes 20.
float deltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) {
        d -= 360;
    } else if (d < -180) {
        d += 360;
    }
    return d;
}
} // namespace

void dogFollowCamera::start() {
    snapBehind();
}

void dogFollowCamera::snapBehind() {
    if (!target) {
        return;
    }
    yaw_ = target->eulerAngles().y;
    lastTargetYaw_ = yaw_;
    lastTarget_ = target->position();
    transform().setPosition(wanted());
    transform().lookAt(target->position() + engine::Vector3(0, lookHeight, 0));
}

engine::Vector3 dogFollowCamera::wanted() const {
    const engine::Vector3 look = target->position() + engine::Vector3(0, lookHeight, 0);
    const engine::Vector3 back = engine::Quaternion::euler(0, yaw_, 0) * engine::Vector3::back();
    engine::Vector3 want = target->position() + back * distance + engine::Vector3(0, height, 0);
    // A wall between the dog and the camera brings the camera in front of it.
    const engine::Vector3 ray = want - look;
    const float length = ray.magnitude();
    // Skips the wall test when the ray is too short to divide by its length.
    if (length > 1e-3f) {
        if (auto hit = engine::Physics::raycast(look, ray, length, engine::LayerMask::DefaultRaycastLayers,
                                                engine::QueryTriggerInteraction::Ignore);
            hit && &hit->transform->root() != &target->root()) {
            // The camera stops 0.3 short of the hit but no nearer than 0.5 to the look point: a
            // hit at 3 gives 2.7, a hit at 0.6 gives 0.5.
            want = look + ray * (std::max(hit->distance - 0.3f, 0.5f) / length);
        }
    }
    return want;
}

void dogFollowCamera::lateUpdate() {
    if (!target) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    if (engine::Input::system().hasAxis("LookX")) {
        yaw_ += engine::Input::getAxis("LookX") * orbitSpeed * dt;
    }
    const engine::Vector3 moved = target->position() - lastTarget_;
    lastTarget_ = target->position();
    // The threshold is a speed of 0.2 units per second at any frame rate; height is left out, so
    // jumping or falling on the spot is not running.
    const bool moving = engine::Vector3(moved.x, 0, moved.z).magnitude() > 0.2f * dt;
    const float targetYaw = target->eulerAngles().y;
    // A zero time step would divide by zero, so it counts as no turn.
    const float turn = dt > 0 ? std::abs(deltaAngle(lastTargetYaw_, targetYaw)) / dt : 0;
    lastTargetYaw_ = targetYaw;
    const float off = deltaAngle(yaw_, targetYaw);
    if (moving && turn < steadyTurn && std::abs(off) < followWithin) {
        const float stepDeg = followRate * dt;
        // The clamp prevents overshoot: at 90 degrees per second and a step of 0.02 s the limit is
        // 1.8, so an offset of 50 turns 1.8 and an offset of 1 turns exactly 1.
        yaw_ += std::clamp(off, -stepDeg, stepDeg);
    }
    yaw_ = std::fmod(yaw_ + 360.0f, 360.0f);
    // The exponential makes the easing independent of frame rate: smoothing 10 over 0.1 s covers
    // about 63% of the gap, in one frame or in several.
    const float k = 1 - std::exp(-std::max(smoothing, 0.0f) * dt);
    transform().setPosition(engine::Vector3::lerp(transform().position(), wanted(), k));
    transform().lookAt(target->position() + engine::Vector3(0, lookHeight, 0));
}

} // namespace game
