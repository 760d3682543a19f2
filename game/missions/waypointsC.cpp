/*
 * Publishes the most recently awakened component as the shared instance and looks up its direct
 * children by index.
 */
#include "game/missions/waypointsC.h"

#include "engine/core/StaticState.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"waypointsC", [] { waypointsC::instance.reset(); }};
} // namespace

void waypointsC::awake() {
    instance = this;
}

void waypointsC::onDestroy() {
    // A later component may have taken over the reference, so only its current holder clears it.
    if (instance.get() == this) {
        instance.reset();
    }
}

engine::Transform* waypointsC::getWaypoints(int num) const {
    if (num < 0 || num >= transform().childCount()) {
        return nullptr;
    }
    return transform().child(num);
}

} // namespace game
