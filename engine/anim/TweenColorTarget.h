#pragma once
// What Tween::fadeTo fades: a component that has a colour (UI graphics, renderers) implements this
// next to Component, and fadeTo finds it on the object.

#include "engine/math/Color.h"

namespace engine {

class TweenColorTarget {
public:
    virtual ~TweenColorTarget() = default;
    virtual Color tweenColor() const = 0;
    virtual void setTweenColor(const Color& color) = 0;
};

} // namespace engine
