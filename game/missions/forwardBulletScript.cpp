/*
 * Moves a reusable bullet forward each frame until its time runs out or it strikes something
 * damageable. Both endings switch the object off instead of destroying it.
 */
#include "game/missions/forwardBulletScript.h"

#include "game/missions/healthScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"

namespace game {

void forwardBulletScript::onEnable() {
    // A reused bullet would otherwise keep its old time and vanish in its first update.
    timeCalc = 0;
}

void forwardBulletScript::update() {
    const float dt = engine::Time::deltaTime();
    timeCalc += dt;
    transform().setPosition(transform().position() + transform().forward() * (speed * dt));
    if (timeCalc > timeLimit) {
        gameObject().setActive(false);
    }
}

void forwardBulletScript::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || collision.gameObject->layer() != healthScript::DamageableLayer) {
        return;
    }
    // The layer alone ends the bullet; an object without healthScript just takes no damage.
    if (auto* health = collision.gameObject->getComponent<healthScript>()) {
        health->damage(HitDamage);
    }
    gameObject().setActive(false);
}

} // namespace game
