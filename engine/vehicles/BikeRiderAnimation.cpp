/*
 * Copies a bike's speed, lean, steering and ground contact into the rider's Animator each frame.
 * Bike and Animator are looked up again on every update, so a changed rider or bike counts from
 * the next frame.
 */
#include "engine/vehicles/BikeRiderAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/vehicles/BikeController.h"

#include <algorithm>

namespace engine {

BikeController* BikeRiderAnimation::bike() const {
    if (BikeController* b = bike_.get()) {
        return b;
    }
    return gameObject().getComponentInParent<BikeController>();
}

void BikeRiderAnimation::update() {
    GameObject* rider = player_.get();
    BikeController* b = bike();
    if (!rider || !b) {
        return;
    }
    Animator* animator = rider->getComponentInChildren<Animator>();
    if (!animator) {
        return;
    }
    if (!speedParameter_.empty()) {
        animator->setFloat(speedParameter_, b->speed());
    }
    if (!leanParameter_.empty()) {
        // The floor of 1 degree prevents a division by zero, since the bike's largest lean may be
        // 0. With a largest lean of 40, leaning 20 degrees right writes 0.5.
        const float maxLean = std::max(b->maxLeanAngle(), 1.0f);
        animator->setFloat(leanParameter_, std::clamp(b->leanAngle() / maxLean, -1.0f, 1.0f));
    }
    if (!steerParameter_.empty()) {
        const float maxSteer = std::max(b->maxSteerAngle(), 1.0f);
        animator->setFloat(steerParameter_, std::clamp(b->currentSteerAngle() / maxSteer, -1.0f, 1.0f));
    }
    if (!groundedParameter_.empty()) {
        animator->setBool(groundedParameter_, b->isGrounded());
    }
}

} // namespace engine
