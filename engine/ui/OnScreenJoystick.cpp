/*
 * Turns one pointer's position into a handle offset and two virtual axes. A press claims the
 * pointer in pointerId_, where -1 means none, and drags or releases from other pointers are
 * ignored. moveTo does the geometry, and send records the value before passing it to UiSystem.
 */
#include "engine/ui/OnScreenJoystick.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

float OnScreenJoystick::deadZone() const {
    return Mathf::clamp01(deadZone_);
}

void OnScreenJoystick::pointerDown(const PointerEvent& e) {
    if (pointerId_ >= 0 && pointerId_ != e.pointerId) {
        return; // one finger steers at a time
    }
    pointerId_ = e.pointerId;
    moveTo(e.position);
}

void OnScreenJoystick::drag(const PointerEvent& e) {
    if (e.pointerId == pointerId_) {
        moveTo(e.position);
    }
}

void OnScreenJoystick::pointerUp(const PointerEvent& e) {
    if (e.pointerId != pointerId_) {
        return;
    }
    pointerId_ = -1;
    if (handle_) {
        handle_->setAnchoredPosition(Vector2());
    }
    send(Vector2());
}

void OnScreenJoystick::onDisable() {
    if (pointerId_ >= 0 || !(value_ == Vector2())) {
        pointerId_ = -1;
        if (handle_) {
            handle_->setAnchoredPosition(Vector2());
        }
        send(Vector2());
    }
}

void OnScreenJoystick::moveTo(const Vector2& screen) {
    auto* own = getComponent<RectTransform>();
    // Without a finished layout there is no rectangle to measure against, so a press keeps its
    // claim on the pointer but moves nothing.
    if (!own || !own->laidOut()) {
        return;
    }
    // Offset from the element's centre in its own units (+y up).
    const Vector2 offset = own->screenToLocal(screen) - own->rect().center();
    const float range = movementRange();
    const Vector2 clamped = Vector2::clampMagnitude(offset, range);
    if (handle_) {
        handle_->setAnchoredPosition(clamped);
    }
    const Vector2 raw = clamped / range;
    const float magnitude = raw.magnitude();
    const float dz = deadZone();
    if (magnitude <= dz || magnitude <= 0) {
        send(Vector2());
        return;
    }
    // With range 50 and dead zone 0.1, an offset of 30 gives magnitude 0.6, rescaled to 0.5 / 0.9,
    // about 0.56. Dividing by the old magnitude keeps the direction.
    const float scaled = dz < 1 ? (magnitude - dz) / (1 - dz) : 0;
    send(raw * (Mathf::min(scaled, 1.0f) / magnitude));
}

void OnScreenJoystick::send(const Vector2& axes) {
    value_ = axes;
    if (UiSystem* ui = UiSystem::current()) {
        ui->setVirtualAxis(horizontalAxis_, axes.x);
        ui->setVirtualAxis(verticalAxis_, axes.y);
    }
}

} // namespace engine
