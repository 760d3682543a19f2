#pragma once
// A value between minValue and maxValue set by dragging along the element. It drives the fill
// rectangle's anchors (0..value along its axis) and the handle's anchors (at the value), which is
// all the renderer needs. Every assignment clamps the value (and rounds it with wholeNumbers);
// onValueChanged is invoked when the value actually changes (read the new value from the slider).

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerTarget.h"

namespace engine {

class RectTransform;

enum class SlideDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumNames<SlideDirection> {
    static constexpr std::pair<SlideDirection, std::string_view> values[] = {
        {SlideDirection::LeftToRight, "LeftToRight"},
        {SlideDirection::RightToLeft, "RightToLeft"},
        {SlideDirection::BottomToTop, "BottomToTop"},
        {SlideDirection::TopToBottom, "TopToBottom"}};
};

namespace slide {
// 0 for horizontal directions, 1 for vertical.
constexpr int axis(SlideDirection d) {
    return d == SlideDirection::LeftToRight || d == SlideDirection::RightToLeft ? 0 : 1;
}
constexpr bool reversed(SlideDirection d) {
    return d == SlideDirection::RightToLeft || d == SlideDirection::TopToBottom;
}
// Where a screen position falls along `area` (0..1 in the direction), clamped.
float fractionAt(const RectTransform& area, const Vector2& screen, SlideDirection d);
} // namespace slide

class Slider final : public Component, public PointerTarget {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    SlideDirection direction() const { return direction_; }
    void setDirection(SlideDirection d);
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    // Bounds in either order; the value is re-clamped (and onValueChanged invoked if it moves).
    void setRange(float min, float max);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool on);

    float value() const;
    // NaN is refused with an error.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // 0..1 between the bounds.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    RectTransform* fillRect() const { return fillRect_.get(); }
    void setFillRect(RectTransform* r);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void setHandleRect(RectTransform* r);
    EventList& onValueChanged() { return onValueChanged_; }

    bool handlesPress() const override { return true; }
    bool handlesDrag() const override { return true; }
    void pointerDown(const PointerEvent& e) override;
    void drag(const PointerEvent& e) override;

    template <class D>
    static void describe(D& d) {
        d.field("interactable", &Slider::interactable_);
        d.field("fillRect", &Slider::fillRect_);
        d.field("handleRect", &Slider::handleRect_);
        d.field("direction", &Slider::direction_);
        d.field("minValue", &Slider::minValue_);
        d.field("maxValue", &Slider::maxValue_);
        d.field("wholeNumbers", &Slider::wholeNumbers_);
        d.field("value", &Slider::value_);
        d.field("onValueChanged", &Slider::onValueChanged_);
        d.method("setValue", &Slider::setValue);
    }

protected:
    void onEnable() override;

private:
    float constrain(float v) const;
    void set(float v, bool notify);
    void updateVisuals();
    void setFromPointer(const Vector2& screen);

    bool interactable_ = true;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    SlideDirection direction_ = SlideDirection::LeftToRight;
    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    EventList onValueChanged_;
};

} // namespace engine
