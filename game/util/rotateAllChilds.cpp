/*
 * Counts frames in flg and turns the children when the count is even.
 */
#include "game/util/rotateAllChilds.h"

#include "engine/core/Transform.h"

namespace game {

void rotateAllChilds::update() {
    flg += 1;
    if (flg % 2 != 0) {
        return;
    }
    for (engine::Transform* child : transform().children()) {
        child->rotate(axis * speed);
    }
}

} // namespace game
