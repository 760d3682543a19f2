/*
 * Turns window pixels into an element's own units by undoing the origin and scale that layout
 * stored.
 */
#include "engine/ui/RectTransform.h"

namespace engine {

Vector2 RectTransform::screenToLocal(const Vector2& screen) const {
    const Vector2 up(screen.x, screenHeight_ - screen.y);
    const float sx = scale_.x != 0 ? scale_.x : 1;
    const float sy = scale_.y != 0 ? scale_.y : 1;
    return {(up.x - origin_.x) / sx, (up.y - origin_.y) / sy};
}

} // namespace engine
