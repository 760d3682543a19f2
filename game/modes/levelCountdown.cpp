/*
 * Reads the level's seconds once, then either closes the timer or suspends until gameplay starts
 * and hands those seconds to the timer controller.
 */
#include "game/modes/levelCountdown.h"

#include "game/core/statics_.h"
#include "game/core/timeController.h"

namespace game {

engine::Sequence levelCountdown() {
    const int seconds = static_cast<int>(timeController::time);
    if (seconds <= 0) {
        // An untimed level shows no clock.
        if (timeController::instance) {
            timeController::instance->closeTimerLevel();
        }
        co_return;
    }
    // The seconds were read before this wait, so a change made during it is not picked up.
    co_await engine::waitUntil([] { return statics_::GAMEPLAY_STARTED; });
    if (timeController::instance) {
        timeController::instance->startTimerLevel(seconds);
    }
}

} // namespace game
