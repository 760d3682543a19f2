#include "game/modes/shaderOffsetExcavator.h"

#include <cmath>

namespace game {

void shaderOffsetExcavator::update() {
    // A zero divisor would make the offset NaN for good; hold the last speed instead.
    if (offset != 0) {
        speed = spdX / offset;
    }
    if (!mat) {
        return;
    }
    engine::Vector2 o = mat->material().mainTextureOffset() + axis_ * speed;
    o.x -= std::floor(o.x);
    o.y -= std::floor(o.y);
    mat->material().setMainTextureOffset(o);
}

} // namespace game
