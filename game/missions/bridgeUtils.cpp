#include "game/missions/bridgeUtils.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"bridgeUtils", [] { bridgeUtils::instance.reset(); }};
} // namespace

void bridgeUtils::awake() {
    if (instance && instance.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    instance = this;
}

void bridgeUtils::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

} // namespace game
