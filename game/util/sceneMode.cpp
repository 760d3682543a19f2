/*
 * Copies this component's MODE into the shared statics_::MODE on awake.
 */
#include "game/util/sceneMode.h"

#include "game/core/statics_.h"

namespace game {

void sceneMode::awake() {
    statics_::MODE = MODE;
}

} // namespace game
