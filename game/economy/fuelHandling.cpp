#include "game/economy/fuelHandling.h"

#include "engine/core/StaticState.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"fuelHandling", [] { fuelHandling::instance.reset(); }};
} // namespace

void fuelHandling::awake() {
    instance = this;
}

void fuelHandling::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

} // namespace game
