/*
 * Passes canvas requests to the registered adsController, checking on each call that there is one,
 * so callers need no check.
 */
#include "game/ads/adszManager.h"

#include "game/ads/adsController.h"

namespace game {

void adszManager::commonInEveryAwake() {
    if (adsController::instance) {
        adsController::instance->newGameActive(false);
    }
}

void adszManager::newGames(bool val) {
    if (adsController::instance) {
        adsController::instance->newGameActive(val);
    }
}

} // namespace game
