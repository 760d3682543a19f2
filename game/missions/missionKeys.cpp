/*
 * Turns two named input actions into clicks on screen buttons: update polls both each frame, and
 * press invokes the first usable button of the matching list.
 */
#include "game/missions/missionKeys.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace game {

bool missionKeys::press(const std::vector<engine::Ref<engine::Button>>& buttons) {
    for (const auto& b : buttons) {
        // Hidden or non-interactable buttons are passed over, so list order decides among those
        // usable now.
        if (b && b->isActiveAndEnabled() && b->interactable()) {
            b->onClick().invoke();
            return true;
        }
    }
    return false;
}

void missionKeys::update() {
    engine::InputSystem& input = engine::Input::system();
    if (!submit.empty() && input.hasButton(submitName) && input.getButtonDown(submitName)) {
        press(submit);
    }
    // Not an else: both actions can click in one frame, and cancel then sees the buttons as the
    // submit click left them.
    if (!cancel.empty() && input.hasButton(cancelName) && input.getButtonDown(cancelName)) {
        press(cancel);
    }
}

} // namespace game
