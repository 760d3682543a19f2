/*
 * Turns by a fixed angle per frame; a rotationChange of 0 or less schedules no reversal.
 */
#include "game/util/rotate_script.h"

#include "engine/core/Transform.h"

namespace game {

void rotate_script::start() {
    if (rotationChange > 0) {
        invokeRepeating("changeR", rotationChange, rotationChange);
    }
}

void rotate_script::update() {
    transform().rotate({0, speed, 0});
}

} // namespace game
