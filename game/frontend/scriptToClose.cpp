/*
 * Counts frame time while enabled, then deactivates its object.
 */
#include "game/frontend/scriptToClose.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void scriptToClose::onEnable() {
    // At time scale 0 deltaTime stays 0 and the object would never close.
    engine::Time::setTimeScale(1);
    currentTime = 0;
}

void scriptToClose::update() {
    currentTime += engine::Time::deltaTime();
    if (currentTime > timeMax) {
        closeFunction();
    }
}

void scriptToClose::closeFunction() {
    gameObject().setActive(false);
}

} // namespace game
