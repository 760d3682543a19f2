#pragma once
// What a UI component implements to receive the pointer. The pointer hits the top-most raycast
// target; the event goes to the first live component on that object or its ancestors that handles it.
// Presses and drags are looked up separately, so a button inside a scroll view gets the press and the
// scroll view the drag (a drag that starts cancels the press: no click).

#include "engine/math/Vector2.h"

namespace engine {

struct PointerEvent {
    // 0 is the mouse; touches use their own ids.
    int pointerId = 0;
    // Pixels, origin at the top-left of the window, +y down.
    Vector2 position;
    Vector2 pressPosition;
    // Since the previous event of this pointer.
    Vector2 delta;
};

class PointerTarget {
public:
    virtual ~PointerTarget() = default;

    // Takes pointerDown / pointerUp / pointerClick.
    virtual bool handlesPress() const { return false; }
    // Takes beginDrag / drag / endDrag.
    virtual bool handlesDrag() const { return false; }

    virtual void pointerEnter(const PointerEvent&) {}
    virtual void pointerExit(const PointerEvent&) {}
    virtual void pointerDown(const PointerEvent&) {}
    // Always follows pointerDown, wherever the pointer is released (or when a drag takes over).
    virtual void pointerUp(const PointerEvent&) {}
    // Released over the same handler that got the press.
    virtual void pointerClick(const PointerEvent&) {}
    virtual void beginDrag(const PointerEvent&) {}
    virtual void drag(const PointerEvent&) {}
    virtual void endDrag(const PointerEvent&) {}
};

} // namespace engine
