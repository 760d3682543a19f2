/*
 * Takes a rider from full health to down, then tips the model over frame by frame. Reaching zero
 * sets `isDead`, which blocks further damage and lets update turn `body`.
 */
#include "game/modes/chaseBikeHealth.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/vehicles/PathMover.h"

#include <algorithm>

namespace game {

void chaseBikeHealth::setTotalHealth(float health) {
    // The floor of 1 keeps the divisor for the bar above zero.
    totalHealth = std::max(health, 1.0f);
    currentHealth = totalHealth;
    if (hp_bar) {
        hp_bar->setFillAmount(1);
    }
}

void chaseBikeHealth::damage(float amount) {
    if (isDead || amount <= 0) {
        return;
    }
    currentHealth = std::max(currentHealth - amount, 0.0f);
    if (hp_bar) {
        hp_bar->setFillAmount(currentHealth / totalHealth);
    }
    if (currentHealth > 0) {
        return;
    }
    // Set before `onDown` is raised, so a listener calling damage again returns at once.
    isDead = true;
    if (auto* mover = gameObject().getComponent<engine::PathMover>()) {
        mover->stopMoving();
    }
    engine::Log::info("rider down: {}", gameObject().path());
    onDown.invoke();
}

void chaseBikeHealth::update() {
    // Down: the bike falls onto its side over half a second.
    if (!isDead || !body || tipped_ >= 80) {
        return;
    }
    // The last step is cut to what remains: at 75 degrees a 0.05 s frame would turn 8, but only 5
    // are applied.
    const float step = std::min(160 * engine::Time::deltaTime(), 80 - tipped_);
    tipped_ += step;
    body->setLocalRotation(body->localRotation() * engine::Quaternion::euler(0, 0, step));
}

} // namespace game
