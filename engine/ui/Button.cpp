/*
 * Turns pointer events and the interactable flag into a selection state, and shows that state on
 * the target graphic as a tint or a swapped sprite. The event handlers only adjust counters and
 * call refresh, which picks the state, sets the sprite and starts a fade; update then moves the
 * tint towards its target frame by frame. Enabling and disabling reset the counters, so no hover
 * or press survives them.
 */
#include "engine/ui/Button.h"

#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Button::setInteractable(bool on) {
    interactable_ = on;
    refresh(false);
}

Graphic* Button::targetGraphic() const {
    if (targetGraphic_) {
        return targetGraphic_.get();
    }
    return getComponent<Graphic>();
}

void Button::setColors(const ColorBlock& c) {
    colors_ = c;
    refresh(true);
}

void Button::pointerEnter(const PointerEvent&) {
    // Pointers are counted, not flagged: with two over the button, one leaving takes the count
    // from 2 to 1 and it stays highlighted.
    ++hovering_;
    refresh(false);
}

void Button::pointerExit(const PointerEvent&) {
    // An exit may arrive after onEnable or onDisable has reset the count; without the floor it
    // would reach -1 and swallow the next enter.
    hovering_ = std::max(0, hovering_ - 1);
    refresh(false);
}

void Button::pointerDown(const PointerEvent&) {
    ++pressing_;
    refresh(false);
}

void Button::pointerUp(const PointerEvent&) {
    pressing_ = std::max(0, pressing_ - 1);
    refresh(false);
}

void Button::pointerClick(const PointerEvent&) {
    if (interactable_ && isActiveAndEnabled()) {
        onClick_.invoke();
    }
}

void Button::onEnable() {
    hovering_ = 0;
    pressing_ = 0;
    refresh(true);
}

void Button::onDisable() {
    hovering_ = 0;
    pressing_ = 0;
    state_ = SelectionState::Normal;
    // A disabled button leaves its graphic untinted and showing its own sprite.
    applyTint(Color::white());
    applySprite();
    // Equal colours mean no fade is pending.
    current_ = fadeTo_ = fadeFrom_ = Color::white();
}

void Button::update() {
    // Scene data may have changed `interactable` directly; the state follows it here.
    if (wantedState() != state_) {
        refresh(false);
    }
    if (current_ == fadeTo_) {
        return;
    }
    fadeElapsed_ += Time::unscaledDeltaTime();
    const float duration = colors_.fadeDuration;
    // With a fadeDuration of 0.1 and 0.025 seconds elapsed, t is 0.25, a quarter of the way.
    const float t = duration > 0 ? std::min(1.0f, fadeElapsed_ / duration) : 1.0f;
    current_ = Color::lerp(fadeFrom_, fadeTo_, t);
    if (t >= 1) {
        // Copies the exact target, because the equality test above is what ends the fade and a
        // rounded lerp might miss it.
        current_ = fadeTo_;
    }
    applyTint(current_);
}

SelectionState Button::wantedState() const {
    if (!interactable_) {
        return SelectionState::Disabled;
    }
    // Disabled outranks Pressed, and Pressed outranks Highlighted.
    if (pressing_ > 0) {
        return SelectionState::Pressed;
    }
    return hovering_ > 0 ? SelectionState::Highlighted : SelectionState::Normal;
}

Color Button::stateColor(SelectionState s) const {
    Color c = colors_.normalColor;
    switch (s) {
    case SelectionState::Normal:
        break;
    case SelectionState::Highlighted:
        c = colors_.highlightedColor;
        break;
    case SelectionState::Pressed:
        c = colors_.pressedColor;
        break;
    case SelectionState::Disabled:
        c = colors_.disabledColor;
        break;
    }
    return c * colors_.colorMultiplier;
}

void Button::refresh(bool instant) {
    state_ = wantedState();
    applySprite();
    const Color target = transition_ == ButtonTransition::ColorTint ? stateColor(state_) : Color::white();
    if (instant || colors_.fadeDuration <= 0) {
        fadeFrom_ = fadeTo_ = current_ = target;
        applyTint(target);
        return;
    }
    // A fade already heading for this colour keeps its progress instead of restarting.
    if (target == fadeTo_) {
        return;
    }
    // Starting from the colour on screen lets an interrupted fade turn round without a jump.
    fadeFrom_ = current_;
    fadeTo_ = target;
    fadeElapsed_ = 0;
}

void Button::applySprite() {
    auto* image = dynamic_cast<Image*>(targetGraphic());
    if (!image || transition_ != ButtonTransition::SpriteSwap) {
        return;
    }
    // Left empty for Normal or an inactive button, which clears the override.
    AssetRef<Sprite> s;
    if (isActiveAndEnabled()) {
        switch (state_) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            s = sprites_.highlightedSprite;
            break;
        case SelectionState::Pressed:
            s = sprites_.pressedSprite;
            break;
        case SelectionState::Disabled:
            s = sprites_.disabledSprite;
            break;
        }
    }
    image->setOverrideSprite(std::move(s));
}

void Button::applyTint(const Color& c) {
    if (Graphic* g = targetGraphic()) {
        g->setTint(c);
    }
}

} // namespace engine
