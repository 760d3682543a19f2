/*
 * Keeps the dog's health as a fraction from 1 downwards and mirrors it on the HUD. Start1 refills
 * health and bar together, and Hitamount then takes the same amount from both, flashes the blood
 * screen and reports the failed level.
 */
#include "game/missions/doghelthbar.h"

#include "game/core/gameController.h"
#include "game/core/gameUIController.h"

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"doghelthbar", [] { doghelthbar::instance.reset(); }};

void setBlood(bool on) {
    if (gameUIController* hud = gameUIController::instance.get(); hud && hud->BloodScreen) {
        hud->BloodScreen->gameObject().setActive(on);
    }
}
} // namespace

void doghelthbar::awake() {
    instance = this;
}

void doghelthbar::onDestroy() {
    // Only the current holder clears the reference, so an older bar destroyed late does not wipe
    // out a newer one.
    if (instance.get() == this) {
        instance.reset();
    }
}

void doghelthbar::start() {
    Start1();
}

void doghelthbar::ResetHitBloodF() {
    health = 1;
    setBlood(false);
}

void doghelthbar::Start1() {
    if (!usehealth) {
        return;
    }
    // Health must be back at 1 before the bar below is filled from it.
    ResetHitBloodF();
    if (gameUIController* hud = gameUIController::instance.get()) {
        if (hud->gpHealthShow) {
            hud->gpHealthShow->setActive(true);
        }
        if (hud->healthBar) {
            hud->healthBar->setFillAmount(health);
        }
    }
}

void doghelthbar::Hitamount(float hitValue) {
    if (gameUIController* hud = gameUIController::instance.get(); hud && hud->healthBar) {
        hud->healthBar->setFillAmount(hud->healthBar->fillAmount() - hitValue);
    }
    startSequence(blood());
    health -= hitValue;
    // The small margin absorbs float rounding: ten hits of 0.1 may leave a tiny remainder instead
    // of zero, and that still fails the level.
    if (health < DeadBelow) {
        engine::Log::info("LevelFailedDueto Health");
        if (gameController::instance) {
            gameController::instance->LevelFailed(failiures::healthFail);
        }
    }
}

engine::Sequence doghelthbar::blood() {
    setBlood(true);
    co_await engine::wait(BloodSeconds);
    setBlood(false);
}

} // namespace game
