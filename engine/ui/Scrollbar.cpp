/*
 * Maps a value and a handle size to the handle's anchors, and a pointer position back to a value.
 * Value setters and pointer input meet in set, which clamps, moves the handle and only then
 * notifies, so listeners find it in place. Changing the size or direction moves the handle without
 * an event.
 */
#include "engine/ui/Scrollbar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

void Scrollbar::setDirection(SlideDirection d) {
    direction_ = d;
    updateVisuals();
}

float Scrollbar::value() const {
    return Mathf::clamp01(value_);
}

void Scrollbar::setValue(float v) {
    set(v, true);
}

void Scrollbar::setValueWithoutNotify(float v) {
    set(v, false);
}

float Scrollbar::size() const {
    return Mathf::clamp01(size_);
}

void Scrollbar::setSize(float s) {
    if (std::isnan(s)) {
        Log::error("Scrollbar on \"{}\": size NaN refused", gameObject().path());
        return;
    }
    size_ = Mathf::clamp01(s);
    updateVisuals();
}

void Scrollbar::setHandleRect(RectTransform* r) {
    handleRect_ = Ref<RectTransform>(r);
    updateVisuals();
}

void Scrollbar::set(float v, bool notify) {
    if (std::isnan(v)) {
        Log::error("Scrollbar on \"{}\": value NaN refused", gameObject().path());
        return;
    }
    const float before = value();
    value_ = Mathf::clamp01(v);
    updateVisuals();
    if (notify && value_ != before) {
        onValueChanged_.invoke();
    }
}

void Scrollbar::updateVisuals() {
    if (!handleRect_) {
        return;
    }
    const float s = size();
    // The handle's start travels only the length it leaves free: value 0.25 with size 0.2 gives
    // 0.2 to 0.4, and a reversed direction mirrors that to 0.6 to 0.8.
    float lo = value() * (1 - s);
    float hi = lo + s;
    if (slide::reversed(direction_)) {
        lo = 1 - hi;
        hi = lo + s;
    }
    const int a = slide::axis(direction_);
    Vector2 mn = handleRect_->anchorMin();
    Vector2 mx = handleRect_->anchorMax();
    mn[a] = lo;
    mx[a] = hi;
    handleRect_->setAnchors(mn, mx);
}

// Fields filled through describe bypass the setters, so they are clamped here, without an event.
void Scrollbar::onEnable() {
    value_ = Mathf::clamp01(value_);
    size_ = Mathf::clamp01(size_);
    updateVisuals();
}

void Scrollbar::setFromPointer(const Vector2& screen) {
    if (!interactable_) {
        return;
    }
    RectTransform* area = nullptr;
    if (handleRect_ && handleRect_->transform().parent()) {
        area = handleRect_->transform().parent()->gameObject().getComponent<RectTransform>();
    }
    if (!area) {
        area = getComponent<RectTransform>();
    }
    if (!area || !area->laidOut()) {
        return;
    }
    const float t = slide::fractionAt(*area, screen, direction_);
    const float s = size();
    // Inverts updateVisuals for the handle's centre: t 0.7 with size 0.2 gives (0.7 - 0.1) / 0.8 =
    // 0.75. Results outside 0 to 1 are clamped by set, and a full-size handle has no travel to
    // divide by.
    setValue(s >= 1 ? 0 : (t - s * 0.5f) / (1 - s));
}

void Scrollbar::pointerDown(const PointerEvent& e) {
    setFromPointer(e.position);
}

void Scrollbar::drag(const PointerEvent& e) {
    setFromPointer(e.position);
}

} // namespace engine
