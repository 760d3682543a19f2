/*
 * Sets the bar's fill and colour from the remaining time divided by the largest remaining time
 * seen while the timer runs.
 */
#include "game/missions/missionTimeBar.h"

#include "game/core/timeController.h"

#include "engine/math/Color.h"

#include <algorithm>

namespace game {

void missionTimeBar::update() {
    if (!fill || !timeController::instance || !timeController::instance->running()) {
        return;
    }
    // If 60 s was the most seen and 45 s are left, the fill is 0.75; an extension to 90 s makes 90
    // the new full mark.
    full_ = std::max(full_, timeController::time);
    const float left = full_ > 0 ? timeController::time / full_ : 0;
    fill->setFillAmount(left);
    fill->setColor(engine::Color::lerp(engine::Color(0.84f, 0.29f, 0.2f, 1), engine::Color(0.24f, 0.73f, 0.36f, 1),
                                       left));
}

} // namespace game
