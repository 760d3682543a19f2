#include "game/missions/dogMouthAttack.h"

#include "game/core/soundManager.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"

namespace game {

void dogMouthAttack::onEnable() {
    engine::Time::setTimeScale(1);
    timeMax = BiteWindow;
    currentTime = 0;
}

void dogMouthAttack::update() {
    if (dontCloseBool) {
        return;
    }
    currentTime += engine::Time::deltaTime();
    if (currentTime > timeMax) {
        closeFunction();
    }
}

void dogMouthAttack::closeFunction() {
    gameObject().setActive(false);
}

void dogMouthAttack::onTriggerEnter(engine::Collider& other) {
    // The sphere sits inside the dog's own capsule: the dog does not bite itself.
    if (&other.transform().root() == &transform().root()) {
        return;
    }
    // Bites are at bodies: a thief's detection range or a passer-by's contact zone does not use it up.
    if (other.isTrigger()) {
        return;
    }
    if (dontCloseBool) {
        if (!toShow && dialougueAtk) {
            dialougueAtk->setActive(true);
            toShow = true;
        }
    } else {
        engine::GameObject& target = other.gameObject();
        for (engine::Component* c : target.components()) {
            if (c->type().name() == ThiefType) {
                target.sendMessage("fall", engine::SendOption::DontRequireReceiver);
                break;
            }
        }
        soundManager::playGruntSound();
        if (dialougueAtk) {
            dialougueAtk->setActive(false);
        }
    }
    closeFunction();
}

} // namespace game
