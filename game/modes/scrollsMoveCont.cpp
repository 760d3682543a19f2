/*
 * Runs two independent motions from update(): the scroll bar glide started by left() or right(),
 * and the panel slide started by toMoveI(). The arrows do not move toMove themselves.
 */
#include "game/modes/scrollsMoveCont.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace game {

void scrollsMoveCont::left() {
    valueS = 0;
    act = true;
    if (currentIndex > 1) {
        --currentIndex;
    }
}

void scrollsMoveCont::right() {
    valueS = 1;
    act = true;
    if (currentIndex < iterations) {
        ++currentIndex;
    }
}

void scrollsMoveCont::toMoveI(float value) {
    if (!toMove) {
        return;
    }
    // A new slide starts from where the panel is now, so quick presses add up.
    slideFrom_ = toMove->anchoredPosition().x;
    slideTo_ = slideFrom_ + value;
    slideTime_ = 0;
    sliding_ = true;
}

void scrollsMoveCont::update() {
    if (act && sBar) {
        // Covers a tenth of the remaining way each frame: from 1 towards 0 it gives 0.9, 0.81 and
        // so on. It stops within 0.03 of an end, without snapping to it.
        const float v = engine::Mathf::lerp(sBar->value(), valueS, 0.1f);
        sBar->setValue(v);
        if (v < 0.03f || v > 0.97f) {
            act = false;
        }
    }
    if (sliding_ && toMove) {
        // Unscaled time keeps the slide moving while the game's time scale is zero.
        slideTime_ += engine::Time::unscaledDeltaTime();
        // Capped at 1 so a long frame cannot carry the panel past slideTo_.
        const float t = slideTime_ >= 1 ? 1 : slideTime_;
        engine::Vector2 p = toMove->anchoredPosition();
        p.x = slideFrom_ + (slideTo_ - slideFrom_) * t;
        toMove->setAnchoredPosition(p);
        sliding_ = t < 1;
    }
}

} // namespace game
