/*
 * Keeps a bounded value, positions a fill and a handle from it, and turns pointer positions back
 * into values. Pointer input becomes a fraction along the sliding area, then a value between the
 * bounds, and ends in set, which constrains it and moves the visuals before notifying. The pointer
 * path needs a finished layout, since it reads the area's rectangle; setting a value does not.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The rectangle's origin is the pivot, so its near edge is subtracted first. With x -100, width
// 200 and local x -50 the fraction is 50 / 200 = 0.25, or 0.75 when reversed. An empty area gives
// 0 in either direction.
float slide::fractionAt(const RectTransform& area, const Vector2& screen, SlideDirection d) {
    const Vector2 local = area.screenToLocal(screen);
    const Rect& r = area.rect();
    const int a = axis(d);
    const float size = a == 0 ? r.width : r.height;
    if (!(size > 0)) {
        return 0;
    }
    const float t = Mathf::clamp01(((a == 0 ? local.x - r.x : local.y - r.y)) / size);
    return reversed(d) ? 1 - t : t;
}

namespace {

// The element whose rectangle the pointer slides along: the handle's or fill's parent, else the slider.
RectTransform* slideArea(const Component& self, RectTransform* handle, RectTransform* fill) {
    // Anchors are fractions of the parent, so measuring the pointer against that same parent puts
    // the handle under it. The handle's parent is tried before the fill's.
    for (RectTransform* r : {handle, fill}) {
        if (r && r->transform().parent()) {
            if (auto* area = r->transform().parent()->gameObject().getComponent<RectTransform>()) {
                return area;
            }
        }
    }
    return self.getComponent<RectTransform>();
}

void setAxisAnchors(RectTransform& r, int axis, float lo, float hi) {
    Vector2 mn = r.anchorMin();
    Vector2 mx = r.anchorMax();
    mn[axis] = lo;
    mx[axis] = hi;
    r.setAnchors(mn, mx);
}

} // namespace

void Slider::setDirection(SlideDirection d) {
    direction_ = d;
    updateVisuals();
}

void Slider::setRange(float min, float max) {
    if (std::isnan(min) || std::isnan(max)) {
        Log::error("Slider on \"{}\": NaN bound refused", gameObject().path());
        return;
    }
    const float before = value();
    minValue_ = std::min(min, max);
    maxValue_ = std::max(min, max);
    set(value_, before != value());
}

void Slider::setWholeNumbers(bool on) {
    const float before = value();
    wholeNumbers_ = on;
    set(value_, before != value());
}

float Slider::constrain(float v) const {
    // std::clamp requires lo <= hi, and bounds written through describe skip the sorting in
    // setRange.
    const float lo = std::min(minValue_, maxValue_);
    const float hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

// Scene data writes the field directly, so reads constrain too.
float Slider::value() const {
    return constrain(value_);
}

void Slider::setValue(float v) {
    set(v, true);
}

void Slider::setValueWithoutNotify(float v) {
    set(v, false);
}

float Slider::normalizedValue() const {
    // Equal bounds leave no span to divide by, so they read as 0.
    return minValue_ == maxValue_ ? 0 : Mathf::inverseLerp(minValue_, maxValue_, value());
}

void Slider::setNormalizedValue(float t) {
    setValue(Mathf::lerp(minValue_, maxValue_, t));
}

void Slider::set(float v, bool notify) {
    if (std::isnan(v)) {
        Log::error("Slider on \"{}\": value NaN refused", gameObject().path());
        return;
    }
    const float before = value();
    value_ = constrain(v);
    updateVisuals();
    if (notify && value_ != before) {
        onValueChanged_.invoke();
    }
}

void Slider::setFillRect(RectTransform* r) {
    fillRect_ = Ref<RectTransform>(r);
    updateVisuals();
}

void Slider::setHandleRect(RectTransform* r) {
    handleRect_ = Ref<RectTransform>(r);
    updateVisuals();
}

void Slider::updateVisuals() {
    // At 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed; the handle gets both anchors at
    // 0.3 or 0.7, keeping its own size along the axis.
    const float t = normalizedValue();
    const int a = slide::axis(direction_);
    const bool rev = slide::reversed(direction_);
    if (fillRect_) {
        setAxisAnchors(*fillRect_, a, rev ? 1 - t : 0, rev ? 1 : t);
    }
    if (handleRect_) {
        const float at = rev ? 1 - t : t;
        setAxisAnchors(*handleRect_, a, at, at);
    }
}

void Slider::onEnable() {
    value_ = constrain(value_);
    updateVisuals();
}

void Slider::setFromPointer(const Vector2& screen) {
    if (!interactable_) {
        return;
    }
    RectTransform* area = slideArea(*this, handleRect_.get(), fillRect_.get());
    if (!area || !area->laidOut()) {
        return;
    }
    // With whole numbers from 0 to 10, a fraction of 0.37 becomes 3.7, is rounded to 4 and puts
    // the handle at 0.4.
    setNormalizedValue(slide::fractionAt(*area, screen, direction_));
}

void Slider::pointerDown(const PointerEvent& e) {
    setFromPointer(e.position);
}

void Slider::drag(const PointerEvent& e) {
    setFromPointer(e.position);
}

} // namespace engine
