#pragma once
// A bar whose handle covers `size` of its length at `value` (0..1). Dragging moves the handle's centre
// to the pointer. It drives the handle's anchors; onValueChanged is invoked when the value changes.

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/Slider.h"

namespace engine {

class RectTransform;

class Scrollbar final : public Component, public PointerTarget {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    SlideDirection direction() const { return direction_; }
    void setDirection(SlideDirection d);
    // 0..1, clamped on every assignment (NaN refused with an error).
    float value() const;
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // Fraction of the bar the handle covers, 0..1, clamped.
    float size() const;
    void setSize(float s);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void setHandleRect(RectTransform* r);
    EventList& onValueChanged() { return onValueChanged_; }

    bool handlesPress() const override { return true; }
    bool handlesDrag() const override { return true; }
    void pointerDown(const PointerEvent& e) override;
    void drag(const PointerEvent& e) override;

    template <class D>
    static void describe(D& d) {
        d.field("interactable", &Scrollbar::interactable_);
        d.field("handleRect", &Scrollbar::handleRect_);
        d.field("direction", &Scrollbar::direction_);
        d.field("value", &Scrollbar::value_);
        d.field("size", &Scrollbar::size_);
        d.field("onValueChanged", &Scrollbar::onValueChanged_);
        d.method("setValue", &Scrollbar::setValue);
    }

protected:
    void onEnable() override;

private:
    void set(float v, bool notify);
    void updateVisuals();
    void setFromPointer(const Vector2& screen);

    bool interactable_ = true;
    Ref<RectTransform> handleRect_;
    SlideDirection direction_ = SlideDirection::LeftToRight;
    float value_ = 0;
    float size_ = 0.2f;
    EventList onValueChanged_;
};

} // namespace engine
