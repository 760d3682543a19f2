/*
 * Keeps portal pairs in two parallel lists and answers, for either end, which transform is the
 * other. The first instance to wake is the one reachable through the static reference.
 */
#include "game/missions/portalScript.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"

#include <algorithm>

namespace game {

namespace {
const engine::StaticState::Registration registration{"portalScript", [] { portalScript::instance.reset(); }};
} // namespace

void portalScript::awake() {
    if (instance && instance.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    instance = this;
}

void portalScript::onDestroy() {
    // A duplicate removed in awake never held the reference, so its destruction leaves the
    // registry in place.
    if (instance.get() == this) {
        instance.reset();
    }
}

engine::Transform* portalScript::findAnother(const engine::Transform* first) const {
    if (!first) {
        return nullptr;
    }
    // The lists are meant to be of equal length; a longer one's extra entries have no partner.
    const std::size_t n = std::min(listFirst.size(), listSecond.size());
    // Both lists are tested at each index, so a pair works in both directions; an empty partner
    // slot comes back as null.
    for (std::size_t i = 0; i < n; ++i) {
        if (listFirst[i].get() == first) {
            return listSecond[i].get();
        }
        if (listSecond[i].get() == first) {
            return listFirst[i].get();
        }
    }
    return nullptr;
}

} // namespace game
