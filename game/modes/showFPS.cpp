/*
 * Keeps a running average of the unscaled frame time and shows its inverse.
 */
#include "game/modes/showFPS.h"

#include "engine/core/Time.h"

#include <cmath>
#include <string>

namespace game {

void showFPS::update() {
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
    // The average starts at zero, so this test prevents a division by zero.
    if (fpsText && deltaTime > 0) {
        fpsText->setText(std::to_string(static_cast<int>(std::ceil(1.0f / deltaTime))));
    }
}

} // namespace game
