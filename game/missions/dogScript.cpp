/*
 * Each frame probes the ground below the dog, turns jump and fire input into velocity, animation
 * and an open mouth sphere, then moves the dog through its character controller. moveDirection
 * carries the velocity from one frame to the next: a jump overwrites it, and a frame without a
 * jump pulls it down. Switching mouthSphere on is all a bite needs here, since the trigger on it
 * times and closes itself.
 */
#include "game/missions/dogScript.h"

#include "game/missions/dogGround.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

#include <algorithm>

namespace game {

void dogScript::start() {
    cc_ = engine::Ref<Character_Controller>(getComponent<Character_Controller>());
    // An animator set in the scene wins; cc_ must be looked up first because its animator is the
    // second choice.
    if (!anim) {
        anim = cc_ && cc_->animator_ ? cc_->animator_
                                     : engine::Ref<engine::Animator>(getComponent<engine::Animator>());
    }
}

void dogScript::update() {
    const float dt = engine::Time::deltaTime();
    const auto hit = probeGround(transform().position(), radius, dist, ground);
    Grounded = hit.has_value();
    if (hit) {
        rh = *hit;
    }
    if (anim) {
        anim->setBool("Grounded", Grounded);
    }
    const bool locked = Character_Controller::inputLocked();
    const bool jumpPressed =
        !locked && (engine::Input::getButtonDown("Jump") || engine::Input::getKeyDown(engine::KeyCode::I));
    if (jumpPressed && Grounded) {
        // Rotation turns jumpVector from the dog's axes into world axes, and the assignment
        // discards the gathered fall speed, so that speed does not weaken the jump.
        moveDirection = transform().rotation() * jumpVector;
        if (anim) {
            anim->setBool("Jump", true);
            anim->play("IdleJump");
        }
        if (auto* mover = getComponent<engine::CharacterController>(); mover && mover->enabled()) {
            mover->move(transform().forward() * forwardOffset);
        }
        if (mouthSphere) {
            mouthSphere->setActive(true);
        }
    } else {
        if (anim) {
            anim->setBool("Jump", false);
        }
        // A frame of 1/TunedFrameRate seconds loses exactly downAccel, 0.75 by default; one twice
        // as long loses 1.5.
        moveDirection.y -= downAccel * dt * Character_Controller::TunedFrameRate;
        // The fall speed is not reset on landing; a terminal speed keeps a long stand from piling it up.
        moveDirection.y = std::max(moveDirection.y, -MaxFallSpeed);
    }
    // A bite where the dog stands: the same window, and the attack animation instead of the jump.
    if (!locked && engine::Input::getButtonDown("Fire1") && mouthSphere && !mouthSphere->activeSelf()) {
        // The activeSelf test keeps a second press, or a jump in this same frame, from starting
        // the attack animation over an open bite.
        mouthSphere->setActive(true);
        if (anim) {
            anim->play("attack", 1, 0.0f);
        }
    }
    engine::CharacterController* mover =
        cc_ && cc_->controller_ ? cc_->controller_.get() : getComponent<engine::CharacterController>();
    if (mover && mover->enabled()) {
        mover->move(moveDirection * dt);
    }
}

} // namespace game
