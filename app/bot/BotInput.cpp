/*
 * Collects a pilot's wishes for one frame and sends the input service just the changes since the
 * last frame. Axes, buttons and keys each have a wished set and a held set; apply() compares the
 * two, then makes the wished set the held one. Clicks follow a separate path: click() and
 * clickAt() store a point, one apply() presses there and the next one releases. apply() therefore
 * has to run once per frame, even when the pilot asked for nothing, or old input stays held.
 */
#include "app/bot/BotInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace app::bot {

namespace {

// The transform itself counts as within, so a hit on the button's own graphic and one on a child
// label both match.
bool within(const engine::Transform* t, const engine::Transform& ancestor) {
    for (; t; t = t->parent()) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

// Gives the centre in pixels from the top-left corner, or nothing if the button is inactive,
// disabled, not interactable or has no area.
std::optional<engine::Vector2> centreOf(const engine::Button& button) {
    const auto* rect = button.gameObject().getComponent<engine::RectTransform>();
    if (!rect || !button.gameObject().activeInHierarchy() || !button.enabled() || !button.interactable()) {
        return std::nullopt;
    }
    const engine::Rect& r = rect->screenRect();
    if (r.width <= 0 || r.height <= 0) {
        return std::nullopt;
    }
    return engine::Vector2(r.x + r.width / 2, r.y + r.height / 2);
}

} // namespace

void BotInput::axis(std::string_view name, float value) {
    axes_[std::string(name)] = engine::Mathf::clamp(value, -1, 1);
}

void BotInput::hold(std::string_view button) {
    buttons_.emplace(button);
}

void BotInput::key(engine::KeyCode key) {
    keys_.insert(key);
}

bool BotInput::clickable(const engine::Button& button) {
    const std::optional<engine::Vector2> centre = centreOf(button);
    const engine::UiSystem* ui = engine::UiSystem::current();
    if (!centre || !ui) {
        return false;
    }
    // Only what a click there would hit: an overlay on top takes it instead.
    const engine::Graphic* hit = ui->raycast(*centre);
    return hit && within(&hit->transform(), button.transform());
}

bool BotInput::click(const engine::Button& button) {
    if (clicking() || !clickable(button)) {
        return false;
    }
    // clickable() has just found a centre, so the optional holds a value here.
    return clickAt(*centreOf(button));
}

bool BotInput::clickAt(engine::Vector2 screen) {
    if (clicking()) {
        return false;
    }
    pressAt_ = screen;
    return true;
}

void BotInput::apply() {
    // Values are compared exactly, so an unchanged axis is not sent again; if a pilot wrote an
    // axis twice in a frame, the last value is the one seen here.
    for (const auto& [name, value] : axes_) {
        const auto was = heldAxes_.find(name);
        if (was == heldAxes_.end() || was->second != value) {
            input_.setVirtualAxis(name, value);
        }
    }
    for (const auto& [name, value] : heldAxes_) {
        if (!axes_.contains(name) && value != 0) {
            input_.setVirtualAxis(name, 0);
        }
    }
    heldAxes_ = std::move(axes_);
    // A moved-from container may still hold elements, so the clear is what guarantees an empty
    // start for the next frame.
    axes_.clear();

    for (const std::string& name : buttons_) {
        if (!heldButtons_.contains(name)) {
            input_.setVirtualButton(name, true);
        }
    }
    for (const std::string& name : heldButtons_) {
        if (!buttons_.contains(name)) {
            input_.setVirtualButton(name, false);
        }
    }
    heldButtons_ = std::move(buttons_);
    buttons_.clear();

    for (const engine::KeyCode k : keys_) {
        if (!heldKeys_.contains(k)) {
            input_.keyEvent(k, true);
        }
    }
    for (const engine::KeyCode k : heldKeys_) {
        if (!keys_.contains(k)) {
            input_.keyEvent(k, false);
        }
    }
    heldKeys_ = std::move(keys_);
    keys_.clear();

    // The mouse works from the bottom-left corner; the UI from the top-left.
    if (releasePending_) {
        input_.mouseButtonEvent(0, false);
        releasePending_ = false;
    } else if (pressAt_) {
        const float height = static_cast<float>(input_.screenHeight());
        // On a screen 1080 high, a point 100 from the top becomes 980 from the bottom.
        input_.mouseMoved(engine::Vector2(pressAt_->x, height - pressAt_->y));
        input_.mouseButtonEvent(0, true);
        pressAt_.reset();
        releasePending_ = true;
    }
}

// Dropping pressAt_ first cancels a click that has not been pressed yet; one already pressed gets
// its release from apply().
void BotInput::releaseAll() {
    axes_.clear();
    buttons_.clear();
    keys_.clear();
    pressAt_.reset();
    apply();
    if (releasePending_) {
        apply();
    }
}

} // namespace app::bot
