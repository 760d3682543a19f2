/*
 * Looks up the image once in start, then toggles it from an endless sequence that ends early if
 * none was found.
 */
#include "game/util/blinkEffect.h"

#include "engine/core/GameObject.h"

namespace game {

void blinkEffect::start() {
    img = getComponent<engine::Image>();
    startSequence(blink());
}

engine::Sequence blinkEffect::blink() {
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
