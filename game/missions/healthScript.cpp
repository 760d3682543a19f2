/*
 * Holds an object's health, takes hits and plays out its death. After a hit, cantDamage shuts out
 * others until UpdateO has counted timeRecDamage seconds, so UpdateO has to keep running for later
 * hits to count. When health reaches zero, damage calls die, which stops the object, swaps some
 * kinds for a pooled wreck and tells the level.
 */
#include "game/missions/healthScript.h"

#include "game/core/soundManager.h"
#include "game/modes/levelDesignerGeneric.h"
#include "game/util/effects_cont.h"
#include "game/util/zObjectPooler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Application.h"
#include "engine/vehicles/MapMarker.h"
#include "engine/vehicles/PathMover.h"

namespace game {

void healthScript::StartO() {
    currentHealth = totalHealth;
}

void healthScript::UpdateO() {
    if (!cantDamage) {
        return;
    }
    timex += engine::Time::deltaTime();
    if (timex > timeRecDamage) {
        timex = 0;
        cantDamage = false;
    }
}

void healthScript::damage(float mul) {
    // Hits during the recovery time are dropped, not saved up, and a dead object cannot die twice.
    if (cantDamage || isDead) {
        return;
    }
    if (effects_cont* fx = effects_cont::instance.get()) {
        if (protagonist) {
            fx->playPart1(transform().position());
        }
        if (id == 4) {
            fx->playPart2(transform().position());
        }
    }
    cantDamage = true;
    // The argument scales damageRate rather than being the loss itself: at a rate of 2, a bullet's
    // 5 costs 10 health.
    currentHealth -= damageRate * mul;
    if (hp_bar) {
        hp_bar->setFillAmount(currentHealth / totalHealth);
    }
    engine::Application::vibrate();
    if (soundManager* sm = soundManager::instance.get()) {
        sm->playTaskCompSound();
    }
    if (currentHealth <= 0) {
        die();
    }
}

void healthScript::die() {
    // Set before anything else, so a hit caused by the steps below is ignored.
    isDead = true;
    if (auto* marker = gameObject().getComponent<engine::MapMarker>()) {
        marker->hide();
    }
    if (auto* mover = gameObject().getComponent<engine::PathMover>()) {
        mover->stopMoving();
    }
    if (hp_bar) {
        // Hides the bar's grandparent, so the frame around the fill goes too; a shallower
        // hierarchy is left as it is.
        if (engine::Transform* frame = hp_bar->transform().parent() ? hp_bar->transform().parent()->parent() : nullptr) {
            frame->gameObject().setActive(false);
        }
    }
    // Sent by name so that other components can react; enemyAi_robot::dead is one receiver.
    gameObject().sendMessage("dead", engine::SendOption::DontRequireReceiver);
    // Ids 1 to 3 leave a wreck, taken from pool kinds 0 to 2, so id 2 uses kind 1. Other ids stay
    // in the scene.
    if (id >= 1 && id <= 3) {
        const engine::Vector3 at = transform().position();
        const engine::Quaternion rot = transform().rotation();
        gameObject().setActive(false);
        if (zObjectPooler* pool = zObjectPooler::instance.get()) {
            if (engine::GameObject* wreck = pool->getGeneral(id - 1)) {
                wreck->transform().setPosition(at);
                wreck->transform().setRotation(rot);
                wreck->setActive(true);
                if (engine::GameObject* boom = pool->getGeneral(ExplosionKind)) {
                    // At the foot of the wreck: the lowest point of its colliders.
                    engine::Vector3 foot = wreck->transform().position();
                    bool any = false;
                    for (engine::Collider* c : wreck->getComponentsInChildren<engine::Collider>()) {
                        const float low = c->bounds().min().y;
                        // The first collider replaces the wreck's own height instead of competing
                        // with it: with the origin at 0 and lows of 0.4 and 0.1 the result is 0.1,
                        // not 0. Without colliders the origin stands.
                        foot.y = any ? std::min(foot.y, low) : low;
                        any = true;
                    }
                    boom->transform().setPosition(foot);
                    boom->transform().setRotation(rot);
                    boom->setActive(true);
                }
            }
        }
    }
    // Reported for every id, wreck or not, once the object's own death steps are done.
    if (levelDesignerGeneric* ld = levelDesignerGeneric::instance.get()) {
        ld->functionCurrentGame(id);
    }
}

void healthScript::respawn() {
    if (auto* mover = gameObject().getComponent<engine::PathMover>()) {
        mover->setStartPoint(0);
        mover->startMoving();
    }
}

} // namespace game
