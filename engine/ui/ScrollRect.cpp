/*
 * Scrolls a content element behind a viewport by changing only the content's anchoredPosition. The
 * position calls lay the UI out first, because they compare the two screen rectangles in pixels;
 * the resulting shift is then converted to canvas units. A drag places the content relative to
 * where beginDrag found it, then pulls it back within bounds.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

void relayout() {
    if (UiSystem* ui = UiSystem::current()) {
        ui->layout();
    }
}

// Hidden pixels of content per axis (content size minus viewport size) and how far it is scrolled.
struct Scroll {
    Vector2 hidden;
    Vector2 offset;
};

// For example, content 300 high at y 0 behind a view 100 high at y 50 gives hidden 200 and offset
// 300 - 150 = 150, which normalizedPosition reports as 0.75.
Scroll measure(const RectTransform& content, const RectTransform& view) {
    const Rect& c = content.screenRect();
    const Rect& v = view.screenRect();
    // Screen +y is down: the vertical offset is measured from the bottom edges.
    return {Vector2(c.width - v.width, c.height - v.height),
            Vector2(v.x - c.x, (c.y + c.height) - (v.y + v.height))};
}

} // namespace

RectTransform* ScrollRect::viewport() const {
    return viewport_ ? viewport_.get() : getComponent<RectTransform>();
}

// anchoredPosition is measured in the parent's frame, so the parent's scale applies; the content's
// own would add its local scale.
Vector2 ScrollRect::contentUnits() const {
    if (content_ && content_->transform().parent()) {
        if (auto* p = content_->transform().parent()->gameObject().getComponent<RectTransform>()) {
            return p->pixelsPerUnit();
        }
    }
    return content_ ? content_->pixelsPerUnit() : Vector2(1, 1);
}

Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* view = viewport();
    if (!content_ || !view) {
        return {};
    }
    relayout();
    const Scroll s = measure(*content_, *view);
    return {s.hidden.x > 0 ? s.offset.x / s.hidden.x : 0, s.hidden.y > 0 ? s.offset.y / s.hidden.y : 0};
}

void ScrollRect::setNormalizedPosition(const Vector2& position) {
    RectTransform* view = viewport();
    if (!content_ || !view) {
        return;
    }
    relayout();
    const Scroll s = measure(*content_, *view);
    const Vector2 want(s.hidden.x > 0 ? Mathf::clamp01(position.x) * s.hidden.x : 0,
                       s.hidden.y > 0 ? Mathf::clamp01(position.y) * s.hidden.y : 0);
    // More offset means the content moves left (x) and down (y); canvas units have +y up.
    const Vector2 units = contentUnits();
    // Offset 150 with 50 wanted gives +100 pixels: right on x, up on y, each of which lowers the
    // offset. At 2 pixels per unit that is 50 units.
    const Vector2 move((s.offset.x - want.x) / (units.x != 0 ? units.x : 1),
                       (s.offset.y - want.y) / (units.y != 0 ? units.y : 1));
    if (move.x == 0 && move.y == 0) {
        return;
    }
    content_->setAnchoredPosition(content_->anchoredPosition() + move);
    relayout();
    onValueChanged_.invoke();
}

// Needs content and a viewport, which drag checks before calling. normalizedPosition lays the UI
// out, so measure sees current rectangles. Both axes are clamped, even one whose dragging is off.
bool ScrollRect::clampContent() {
    const Vector2 before = normalizedPosition();
    const Vector2 clamped(Mathf::clamp01(before.x), Mathf::clamp01(before.y));
    RectTransform* view = viewport();
    const Scroll s = measure(*content_, *view);
    // Content smaller than the view rests at offset 0 on that axis.
    const Vector2 want(s.hidden.x > 0 ? clamped.x * s.hidden.x : 0,
                       s.hidden.y > 0 ? clamped.y * s.hidden.y : 0);
    const Vector2 units = contentUnits();
    const Vector2 move((s.offset.x - want.x) / (units.x != 0 ? units.x : 1),
                       (s.offset.y - want.y) / (units.y != 0 ? units.y : 1));
    if (move.x == 0 && move.y == 0) {
        return false;
    }
    content_->setAnchoredPosition(content_->anchoredPosition() + move);
    relayout();
    return true;
}

void ScrollRect::beginDrag(const PointerEvent& e) {
    if (content_) {
        dragStartContent_ = content_->anchoredPosition();
    }
    dragStartPointer_ = e.position;
}

void ScrollRect::drag(const PointerEvent& e) {
    if (!content_ || !viewport()) {
        return;
    }
    const Vector2 units = contentUnits();
    const Vector2 moved = e.position - dragStartPointer_;
    // Starting from the recorded position rather than the last one keeps clamping from
    // accumulating: a pointer past the edge must come back before the content follows.
    Vector2 pos = dragStartContent_;
    if (horizontal_) {
        pos.x += moved.x / (units.x != 0 ? units.x : 1);
    }
    if (vertical_) {
        pos.y -= moved.y / (units.y != 0 ? units.y : 1);
    }
    const Vector2 before = content_->anchoredPosition();
    content_->setAnchoredPosition(pos);
    relayout();
    clampContent();
    // Compared after clamping, so a move that the clamp fully undoes raises no event.
    if (!(content_->anchoredPosition() == before)) {
        onValueChanged_.invoke();
    }
}

} // namespace engine
