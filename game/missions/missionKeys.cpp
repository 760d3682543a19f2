#include "game/missions/missionKeys.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace game {

bool missionKeys::press(const std::vector<engine::Ref<engine::Button>>& buttons) {
    for (const auto& b : buttons) {
        if (b && b->isActiveAndEnabled() && b->interactable()) {
            b->onClick().invoke();
            return true;
        }
    }
    return false;
}

void missionKeys::update() {
    engine::InputSystem& input = engine::Input::system();
    if (input.hasButton("Submit") && input.getButtonDown("Submit")) {
        press(submit);
    }
    if (input.hasButton("Cancel") && input.getButtonDown("Cancel")) {
        press(cancel);
    }
}

} // namespace game
