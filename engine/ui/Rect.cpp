/*
 * Builds rectangles from corners, tests points against them and intersects them.
 */
#include "engine/ui/Rect.h"

#include <algorithm>

namespace engine {

Rect Rect::fromCorners(const Vector2& a, const Vector2& b) {
    const float x0 = std::min(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

bool Rect::contains(const Vector2& p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
}

Rect Rect::overlap(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    // Spans 0..2 and 5..8 on x give x0 = 5 and x1 = 2; the clamp turns -3 into width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

} // namespace engine
