/*
 * Runs the level countdown on shared static time. startTimerLevel sets the seconds and the running
 * flag, fixedUpdate subtracts each physics step while that flag is set, and reaching the threshold
 * stops the clock, hides the display and reports the failure to the level controller.
 */
#include "game/core/timeController.h"

#include "game/core/gameController.h"

#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"timeController",
                                                     [] { timeController::resetStatics(); }};
} // namespace

void timeController::resetStatics() {
    time = 100;
    timeI = 100;
    instance.reset();
}

void timeController::awake() {
    // Returning before the assignment keeps the first timer registered, and onDestroy of the
    // duplicate then leaves that reference alone.
    if (instance && instance.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    instance = this;
}

void timeController::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

void timeController::startTimerLevel(int numT) {
    if (timerUI) {
        timerUI->setActive(true);
    }
    start_ = true;
    time = static_cast<float>(numT);
}

void timeController::closeTimerLevel() {
    if (timerUI) {
        timerUI->setActive(false);
    }
    start_ = false;
}

void timeController::pause() {
    start_ = false;
}

void timeController::resume() {
    start_ = true;
}

void timeController::addTime(int ti) {
    time += static_cast<float>(ti);
}

void timeController::fixedUpdate() {
    if (!start_) {
        return;
    }
    time -= engine::Time::fixedDeltaTime();
    timeI = static_cast<int>(time);
    if (time < TimeOutThreshold) {
        // Counting stops before the failure is reported, so one time-out reports once, and the
        // controller already finds both time values at 0.
        start_ = false;
        time = 0;
        timeI = 0;
        closeTimerLevel();
        if (gameController::instance) {
            gameController::instance->LevelFailed_watchVideo();
        }
    }
}

} // namespace game
