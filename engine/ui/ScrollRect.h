#pragma once
// A viewport onto a larger content element (usually its child) that the pointer drags. The content
// stays within bounds: its edges never move inside the viewport's (clamped movement; no inertia).
// normalizedPosition is 0..1 per axis: x 0 shows the content's left edge, 1 its right edge; y 0 shows
// its bottom, 1 its top. Content not larger than the viewport on an axis reads 0 there.

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerTarget.h"

namespace engine {

class RectTransform;

class ScrollRect final : public Component, public PointerTarget {
public:
    RectTransform* content() const { return content_.get(); }
    void setContent(RectTransform* r) { content_ = Ref<RectTransform>(r); }
    // The element's own rectangle when not set.
    RectTransform* viewport() const;
    void setViewport(RectTransform* r) { viewport_ = Ref<RectTransform>(r); }
    bool horizontal() const { return horizontal_; }
    void setHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void setVertical(bool on) { vertical_ = on; }

    // These lay the UI out first (they need current rectangles); (0,0) without content.
    Vector2 normalizedPosition() const;
    // Clamped to 0..1; moves the content's anchoredPosition. Invokes onValueChanged when it moves.
    void setNormalizedPosition(const Vector2& position);
    EventList& onValueChanged() { return onValueChanged_; }

    bool handlesDrag() const override { return true; }
    void beginDrag(const PointerEvent& e) override;
    void drag(const PointerEvent& e) override;

    template <class D>
    static void describe(D& d) {
        d.field("content", &ScrollRect::content_);
        d.field("viewport", &ScrollRect::viewport_);
        d.field("horizontal", &ScrollRect::horizontal_);
        d.field("vertical", &ScrollRect::vertical_);
        d.field("onValueChanged", &ScrollRect::onValueChanged_);
    }

private:
    // Pixels per unit of the content's parent frame.
    Vector2 contentUnits() const;
    // Content position within bounds; true when it moved.
    bool clampContent();

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    EventList onValueChanged_;
    Vector2 dragStartContent_;
    Vector2 dragStartPointer_;
};

} // namespace engine
