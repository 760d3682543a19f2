/*
 * Derives the scale from a phase that wraps at 2; pausing freezes the phase, so resuming continues
 * from there.
 */
#include "game/util/scaleEffect.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void scaleEffect::start() {
    origScale = transform().localScale();
    sclV = origScale + origScale / 11.0f;
    play = true;
}

void scaleEffect::pause() {
    if (play && !pauseB) {
        pauseB = true;
    }
}

void scaleEffect::resume() {
    pauseB = false;
}

void scaleEffect::pauseStop() {
    pauseB = true;
    transform().setLocalScale(origScale);
}

void scaleEffect::update() {
    if (!play || pauseB) {
        return;
    }
    // A time of zero cannot be divided by, so the larger scale is held instead.
    if (time <= 0) {
        transform().setLocalScale(sclV);
        return;
    }
    phase_ += engine::Time::deltaTime() / time;
    while (phase_ >= 2) {
        phase_ -= 2;
    }
    // Phase 1.5 gives 0.5, halfway back.
    const float t = phase_ <= 1 ? phase_ : 2 - phase_;
    transform().setLocalScale(engine::Vector3::lerp(origScale, sclV, t));
}

} // namespace game
