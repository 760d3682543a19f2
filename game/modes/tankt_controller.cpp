/*
 * Handles the tank's sideways movement, health and missile fire. Damage enters through u_hurt_me,
 * which opens a short protected period and, at death, hands over to tankt_main_cont::explosion_.
 * The mode controller later calls recoverHealth and reAlive to make the tank playable again.
 */
#include "game/modes/tankt_controller.h"

#include "game/core/soundManager.h"
#include "game/modes/tankt_main_cont.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void tankt_controller::start() {
    // The configured health becomes the full value for the bar and for recoverHealth.
    totalHealth = health;
    showHealth();
}

void tankt_controller::fixedUpdate() {
    const float step = engine::Time::deltaTime();
    const float x = transform().localPosition().x;
    // The limit is tested before the step, so x can end slightly past offset_pos, by less than one
    // step.
    if (engine::Input::getButton("right") && x < offset_pos) {
        transform().setLocalPosition(transform().localPosition() + transform().right() * (offset * step));
    }
    if (engine::Input::getButton("left") && transform().localPosition().x > -offset_pos) {
        transform().setLocalPosition(transform().localPosition() - transform().right() * (offset * step));
    }
}

void tankt_controller::showHealth() {
    // The test on totalHealth keeps a configured health of 0 from causing a division by zero.
    if (bar && totalHealth > 0) {
        bar->setFillAmount(health / totalHealth);
    }
}

void tankt_controller::u_hurt_me(float damage) {
    // canHurt is true while the tank is protected, so a set flag rejects the hit.
    if (canHurt || isDead) {
        return;
    }
    canHurt = true;
    health -= rate * damage;
    if (health <= DeadBelow) {
        isDead = true;
        health = 0;
        if (tankt_main_cont::instance) {
            tankt_main_cont::instance->explosion_();
        }
    }
    showHealth();
    // Runs by the name registered in describe. After a fatal hit isDead still blocks damage once
    // this clears canHurt, until reAlive.
    invoke("unhurt", ProtectSeconds);
}

void tankt_controller::recoverHealth() {
    health = totalHealth;
    showHealth();
}

void tankt_controller::unhurt() {
    canHurt = false;
}

void tankt_controller::reAlive() {
    canHurt = false;
    isDead = false;
}

void tankt_controller::fireMissle() {
    soundManager::playMissileFireSound();
    if (!missile || !spawnPoint) {
        return;
    }
    engine::GameObject& shot = engine::instantiate(*missile, spawnPoint->position(), spawnPoint->rotation());
    // Activates the copy, so the template itself may be kept inactive.
    shot.setActive(true);
    if (auto* body = shot.getComponent<engine::Rigidbody>()) {
        body->addForce(missile->transform().forward() * MissileForce);
    }
    engine::destroy(shot, MissileLifetime);
}

} // namespace game
