#include "game/missions/moduleAfterEffects.h"

#include "engine/core/StaticState.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"moduleAfterEffects",
                                                     [] { moduleAfterEffects::instance.reset(); }};
} // namespace

void moduleAfterEffects::awake() {
    instance = this;
}

void moduleAfterEffects::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

void moduleAfterEffects::hideFB(bool v) {
    if (xOnce && bar) {
        bar->setActive(v);
    }
}

} // namespace game
