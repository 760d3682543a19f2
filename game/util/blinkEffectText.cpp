/*
 * Finds the text once in start and toggles it from an endless sequence, which quits after the
 * delay if there is none.
 */
#include "game/util/blinkEffectText.h"

#include "engine/core/GameObject.h"

namespace game {

void blinkEffectText::start() {
    img = getComponent<engine::Text>();
    startSequence(blink());
}

engine::Sequence blinkEffectText::blink() {
    co_await engine::wait(delay);
    if (!img) {
        co_return;
    }
    for (;;) {
        img->setEnabled(!img->enabled());
        co_await engine::wait(time);
    }
}

} // namespace game
