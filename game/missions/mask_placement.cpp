/*
 * Offers one object's children as mask templates through static state, from which getAMask clones
 * a random one. The list and its count are taken together in awake, so getAMask returns null until
 * an instance has woken.
 */
#include "game/missions/mask_placement.h"

#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"mask_placement", [] {
    mask_placement::listMasks.reset();
    mask_placement::count = 0;
}};
} // namespace

void mask_placement::awake() {
    listMasks = engine::Ref<engine::GameObject>(&gameObject());
    count = transform().childCount();
}

void mask_placement::onDestroy() {
    // A later instance may have taken over the statics, so only the current holder clears them.
    if (listMasks.get() == &gameObject()) {
        listMasks.reset();
        count = 0;
    }
}

engine::GameObject* mask_placement::getAMask() {
    if (!listMasks || count <= 0) {
        return nullptr;
    }
    const int r = engine::Random::range(0, count);
    // The count dates from awake while the children are read now, hence the check for a missing
    // child.
    engine::Transform* t = listMasks->transform().child(r);
    if (!t) {
        return nullptr;
    }
    engine::GameObject& copy = engine::instantiate(t->gameObject());
    // The templates may sit hidden in the scene; a mask being worn shows.
    copy.setActive(true);
    return &copy;
}

} // namespace game
