/*
 * Copies the horizontal and vertical input axes into the Character_Controller on the same object
 * at each fixed step; if start() finds none, it logs that and disables itself.
 */
#include "game/missions/cnController.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace game {

void cnController::start() {
    controller = engine::Ref<Character_Controller>(getComponent<Character_Controller>());
    if (!controller) {
        engine::Log::info(" 'Character_Controller' not found");
        setEnabled(false);
    }
}

void cnController::fixedUpdate() {
    if (!controller) {
        return;
    }
    controller->inputRotate = engine::Input::getAxis("Horizontal");
    controller->inputMove = engine::Input::getAxis("Vertical");
}

} // namespace game
