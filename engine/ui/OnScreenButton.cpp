#include "engine/ui/OnScreenButton.h"

#include "engine/ui/UiSystem.h"

namespace engine {

// Several fingers may hold the same button; it is released when the last one lifts.
void OnScreenButton::pointerDown(const PointerEvent&) {
    if (presses_++ == 0) {
        send(true);
    }
}

void OnScreenButton::pointerUp(const PointerEvent&) {
    if (presses_ > 0 && --presses_ == 0) {
        send(false);
    }
}

void OnScreenButton::onDisable() {
    if (presses_ > 0) {
        presses_ = 0;
        send(false);
    }
}

void OnScreenButton::send(bool down) {
    if (UiSystem* ui = UiSystem::current()) {
        ui->setVirtualButton(buttonName_, down);
    }
}

} // namespace engine
