/*
 * Places a referenced effect object at a point, activates it and schedules its hiding by method
 * name. The most recently awakened component is reachable through the shared instance, which is
 * cleared on destruction and on a static-state reset.
 */
#include "game/util/effects_cont.h"

#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"effects_cont", [] { effects_cont::instance.reset(); }};

void showAt(const engine::Ref<engine::GameObject>& effect, const engine::Vector3& pos) {
    if (effect) {
        effect->transform().setPosition(pos + engine::Vector3::up());
        effect->setActive(true);
    }
}
} // namespace

void effects_cont::awake() {
    instance = this;
}

void effects_cont::onDestroy() {
    // A newer component may have taken over in awake, so only the current holder clears the
    // reference.
    if (instance.get() == this) {
        instance.reset();
    }
}

void effects_cont::playPart1(const engine::Vector3& pos) {
    showAt(p1, pos);
    invoke("hide1", ShowSeconds);
}

void effects_cont::playPart2(const engine::Vector3& pos) {
    showAt(p2, pos);
    invoke("hide2", ShowSeconds);
}

void effects_cont::hide1() {
    if (p1) {
        p1->setActive(false);
    }
}

void effects_cont::hide2() {
    if (p2) {
        p2->setActive(false);
    }
}

} // namespace game
