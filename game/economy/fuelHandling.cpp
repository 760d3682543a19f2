/*
 * Drains the fuel level on each unpaused physics step, draws it, and reports the first empty tank
 * to gameController. refill only sets the level; the bar follows on the next unpaused step.
 */
#include "game/economy/fuelHandling.h"

#include "game/core/gameController.h"
#include "game/core/soundManager.h"

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/platform/Application.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"fuelHandling", [] { fuelHandling::instance.reset(); }};
} // namespace

void fuelHandling::awake() {
    instance = this;
}

void fuelHandling::refill() {
    soundManager::playFuelSound();
    engine::Application::vibrate();
    currentfuel = 1;
}

void fuelHandling::fixedUpdate() {
    if (pause) {
        return;
    }
    // At rate 1 a step takes 0.0001, so a full tank lasts about 10000 steps.
    currentfuel += rateToDecrease / -10000.0f;
    if (fuelBar) {
        fuelBar->setFillAmount(currentfuel);
    }
    if (currentfuel <= 0 && !once) {
        // Set before the call and kept, so later steps on an empty tank do not fail the level
        // again.
        once = true;
        engine::Log::info("out of fuel");
        if (gameController::instance) {
            gameController::instance->LevelFailed_watchVideo();
        }
    }
}

void fuelHandling::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

} // namespace game
