/*
 * Turns accumulated frame time into a clamped fill; non-positive `seconds` shows a full bar
 * immediately.
 */
#include "game/frontend/loadingBar.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace game {

void loadingBar::update() {
    elapsed_ += engine::Time::deltaTime();
    if (fill) {
        fill->setFillAmount(seconds > 0 ? std::min(1.0f, elapsed_ / seconds) : 1.0f);
    }
}

} // namespace game
