#include "game/modes/levelDesignerGeneric.h"

#include "engine/core/StaticState.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"levelDesignerGeneric",
                                                     [] { levelDesignerGeneric::instance.reset(); }};
} // namespace

void levelDesignerGeneric::awake() {
    instance = this;
}

void levelDesignerGeneric::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

} // namespace game
