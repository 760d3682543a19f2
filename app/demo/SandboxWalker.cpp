/*
 * Moves a character each frame from input, then picks its clip from the result. update() builds a
 * camera-relative direction, turns toward it, works out the vertical speed and makes a single
 * controller move; animate() follows, since it needs the grounded state after that move. Bodies
 * hit on the way are pushed in the collider callback.
 */
#include "app/demo/SandboxWalker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

#include <cmath>

namespace app {

void SandboxWalker::update() {
    auto* controller = getComponent<engine::CharacterController>();
    if (!controller) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    // Camera-relative: "up" on the stick walks away from the camera.
    engine::Vector3 forward = engine::Vector3::forward();
    if (const engine::Camera* cam = engine::Camera::main()) {
        const engine::Vector3 f = cam->transform().forward();
        // A camera looking straight down has no heading on the ground, so the world's forward
        // stays in use.
        if (std::abs(f.x) + std::abs(f.z) > 1e-4f) {
            forward = engine::Vector3(f.x, 0, f.z).normalized();
        }
    }
    const engine::Vector3 right = engine::Vector3::cross(engine::Vector3::up(), forward);
    engine::Vector3 move =
        forward * engine::Input::getAxis("Vertical") + right * engine::Input::getAxis("Horizontal");
    // Two full axes would give a length of 1.41; shorter input is kept, so a half-pressed stick
    // walks slowly.
    if (move.magnitude() > 1) {
        move = move.normalized();
    }
    if (move.magnitude() > 0.05f) {
        const engine::Quaternion want = engine::Quaternion::lookRotation(move);
        transform().setRotation(
            engine::Quaternion::rotateTowards(transform().rotation(), want, turnSpeed * dt));
    }
    if (controller->isGrounded()) {
        // A small downward speed, not 0, keeps the controller pressed to the ground so that it
        // still reports contact next frame.
        verticalSpeed_ = -1;
        if (engine::Input::getButtonDown("Jump")) {
            verticalSpeed_ = jumpSpeed;
        }
    } else {
        verticalSpeed_ -= gravity * dt;
    }
    controller->move(move * (speed * dt) + engine::Vector3(0, verticalSpeed_ * dt, 0));
    animate(move.magnitude(), controller->isGrounded());
}

void SandboxWalker::animate(float moveAmount, bool grounded) {
    engine::Animation* anim = animation.get();
    if (!anim) {
        return;
    }
    // The jump clip is for the rise only; a falling character gets the clip for its input.
    const std::string& want = !grounded && verticalSpeed_ > 0 ? jumpClip
                              : moveAmount >= runFrom         ? runClip
                              : moveAmount > 0.05f            ? walkClip
                                                              : idleClip;
    // A clip that has ended is started again even if it is still the wanted one.
    if (want == playing_ && anim->isPlaying()) {
        return;
    }
    if (playing_.empty()) {
        anim->play(want);
    } else {
        anim->crossFade(want, 0.2f);
    }
    playing_ = want;
}

void SandboxWalker::onControllerColliderHit(const engine::ControllerColliderHit& hit) {
    engine::Rigidbody* body = hit.rigidbody;
    // Only sideways pushes; standing on a box does not press it into the ground.
    if (!body || body->isKinematic() || hit.moveDirection.y < -0.3f) {
        return;
    }
    const engine::Vector3 push(hit.moveDirection.x, 0, hit.moveDirection.z);
    if (push.magnitude() < 1e-4f) {
        return;
    }
    const engine::Vector3 v = body->velocity();
    const engine::Vector3 want = push.normalized() * pushSpeed;
    // Sets the sideways speed outright, so repeated hits do not add up, and keeps v.y so the body
    // still falls.
    body->setVelocity(engine::Vector3(want.x, v.y, want.z));
}

} // namespace app
