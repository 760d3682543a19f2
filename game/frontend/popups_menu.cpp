/*
 * Activates one child of the panel per call and remembers which comes next. The gameplay controls
 * hidden by panelActive return through ok_button.
 */
#include "game/frontend/popups_menu.h"

#include "game/core/gameUIController.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"

namespace game {

namespace {

const engine::StaticState::Registration registration{"popups_menu", [] { popups_menu::instance.reset(); }};

} // namespace

void popups_menu::awake() {
    instance = this;
}

void popups_menu::onDestroy() {
    // A later popups_menu may have taken the slot; it must not be cleared by an older one.
    if (instance.get() == this) {
        instance.reset();
    }
}

void popups_menu::panelActive() {
    const int count = parentPanel ? parentPanel->childCount() : 0;
    if (count == 0) {
        return;
    }
    if (index < 0 || index >= count) {
        index = 0;
    }
    parentPanel->child(index)->gameObject().setActive(true);
    if (gameUIController::instance) {
        gameUIController::instance->hideControls();
    }
    // Three children give 0, 1, 2, 0.
    index = index + 1 >= count ? 0 : index + 1;
}

void popups_menu::ok_button() {
    if (gameUIController::instance) {
        gameUIController::instance->showControls();
    }
}

} // namespace game
