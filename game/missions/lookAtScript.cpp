/*
 * Re-aims the object at its target each frame; without a target the rotation stays as it is.
 */
#include "game/missions/lookAtScript.h"

namespace game {

void lookAtScript::update() {
    if (target) {
        transform().lookAt(*target);
    }
}

} // namespace game
