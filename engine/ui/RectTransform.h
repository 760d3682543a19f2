#pragma once
// The rectangle of a UI element, kept alongside the object's Transform (whose local scale it uses;
// its position and rotation are not used by the UI). All inputs are in canvas units: reference-resolution
// units under a scaling canvas, +y up. UiSystem::layout turns them into screen rectangles in pixels.
//
//   anchor box  = parent rect at anchorMin .. anchorMax (fractions 0..1 of the parent's size)
//   size        = anchor box size + sizeDelta
//   pivot point = anchor box at `pivot` (fractions of it) + anchoredPosition
// Equal anchors give a fixed-size element; anchors 0 and 1 stretch it with the parent.

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class RectTransform final : public Component {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(const Vector2& v) { anchorMin_ = v; }
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(const Vector2& v) { anchorMax_ = v; }
    void setAnchors(const Vector2& min, const Vector2& max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    // Fractions of the element's own size; (0.5, 0.5) is its centre.
    Vector2 pivot() const { return pivot_; }
    void setPivot(const Vector2& v) { pivot_ = v; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(const Vector2& v) { anchoredPosition_ = v; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(const Vector2& v) { sizeDelta_ = v; }

    // Results of the last layout (UiSystem::layout; false before the first or when the element was not
    // reached, e.g. inactive or outside any live canvas).
    bool laidOut() const { return laidOut_; }
    // In the element's own frame, canvas units, origin at the pivot.
    const Rect& rect() const { return rect_; }
    // In pixels, origin at the top-left of the window, +y down (as pointer positions are given).
    const Rect& screenRect() const { return screenRect_; }
    // Pixels per unit of this element's frame (canvas scale times every local scale above and here).
    Vector2 pixelsPerUnit() const { return scale_; }
    // A screen position (pixels, top-left origin) in this element's own frame.
    Vector2 screenToLocal(const Vector2& screen) const;
    // Entries of the last layout's draw list drawn before this element's children (its own graphic
    // included): what draws into the element's rectangle (a minimap) goes in here to keep UI order.
    std::size_t drawSlot() const { return drawSlot_; }

    template <class D>
    static void describe(D& d) {
        d.field("anchorMin", &RectTransform::anchorMin_);
        d.field("anchorMax", &RectTransform::anchorMax_);
        d.field("pivot", &RectTransform::pivot_);
        d.field("anchoredPosition", &RectTransform::anchoredPosition_);
        d.field("sizeDelta", &RectTransform::sizeDelta_);
    }

private:
    friend class UiSystem;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};

    bool laidOut_ = false;
    std::size_t drawSlot_ = 0;
    Rect rect_;
    Rect screenRect_;
    // Own frame to pixels (+y up from the window's bottom edge): pixel = origin_ + scale_ * local.
    Vector2 origin_;
    Vector2 scale_{1, 1};
    float screenHeight_ = 0;
};

} // namespace engine
