/*
 * Turns time spent in a trigger into a bar's fill and then into a level pass. The enter and exit
 * callbacks only set the flag, the timer and what is visible; update does the counting, writes the
 * fill and calls gameController.
 */
#include "game/missions/BombDiffuse.h"

#include "game/core/gameController.h"

#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"

namespace game {

void BombDiffuse::start() {
    if (bar_) {
        bar_->gameObject().setActive(false);
    }
    if (bombMainBar) {
        bombMainBar->setActive(false);
    }
}

void BombDiffuse::onTriggerEnter(engine::Collider& other) {
    // Only the capsule that moves the player counts; props and people do not defuse.
    if (!dynamic_cast<engine::CharacterController*>(&other)) {
        return;
    }
    insideTheTrigger = true;
    if (bar_) {
        bar_->gameObject().setActive(true);
    }
    if (bombMainBar) {
        bombMainBar->setActive(true);
    }
}

void BombDiffuse::onTriggerExit(engine::Collider&) {
    timex = 0;
    insideTheTrigger = false;
    if (bar_) {
        bar_->gameObject().setActive(false);
    }
}

void BombDiffuse::update() {
    if (insideTheTrigger) {
        timex += engine::Time::deltaTime();
        // The count stops here but timex keeps its value, so the bar does not drop back.
        if (timex > timeLimit) {
            insideTheTrigger = false;
        }
    }
    if (!bar_) {
        return;
    }
    // Halfway, 2.5 of 5 s gives 0.5 + 0.1 = 0.6.
    bar_->setFillAmount(timex / timeLimit + StartFill);
    if (bar_->fillAmount() > PassFill && gameController::instance) {
        gameController::instance->LevelPassed(PassDelay);
    }
}

} // namespace game
