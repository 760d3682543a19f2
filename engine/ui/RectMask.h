#pragma once
// Clips its element's descendants to the element's rectangle: what lies outside is neither drawn nor
// hit by the pointer. Put one on a scroll view's viewport so that content scrolled out of view cannot
// be clicked. Masks nest: inside another mask an element shows only where both rectangles overlap.

#include "engine/core/Component.h"

namespace engine {

class RectMask final : public Component {
public:
    // True while it clips (enabled, on an active object).
    bool clips() const;

    template <class D>
    static void describe(D&) {}
};

} // namespace engine
