/*
 * Hands out existing children in rotation, with one cursor per kind in indexesTypes. The most
 * recently awakened pooler is reachable through the shared instance until it is destroyed or
 * static state is reset.
 */
#include "game/util/zObjectPooler.h"

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"zObjectPooler", [] { zObjectPooler::instance.reset(); }};

engine::Sequence waitSeconds(float seconds) {
    co_await engine::wait(seconds);
}
} // namespace

void zObjectPooler::awake() {
    instance = this;
}

void zObjectPooler::start() {
    // The cursor advances before it is read, so -1 makes the first request return child 0.
    indexesTypes.assign(parentTypes.size(), -1);
}

void zObjectPooler::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

engine::GameObject* zObjectPooler::getGeneral(int tempChildNumber) {
    if (tempChildNumber < 0 || tempChildNumber >= static_cast<int>(parentTypes.size()) ||
        !parentTypes[static_cast<std::size_t>(tempChildNumber)]) {
        engine::Log::error("zObjectPooler on \"{}\": no pool of kind {} ({} kinds)", gameObject().path(),
                           tempChildNumber, parentTypes.size());
        return nullptr;
    }
    // Covers a request that arrives before start has sized the list.
    if (indexesTypes.size() < parentTypes.size()) {
        indexesTypes.resize(parentTypes.size(), -1);
    }
    engine::Transform& parent = *parentTypes[static_cast<std::size_t>(tempChildNumber)];
    int& index = indexesTypes[static_cast<std::size_t>(tempChildNumber)];
    index += 1;
    // With three children the cursor runs 0, 1, 2 and then wraps to 0; a child list that has
    // shrunk wraps too.
    if (index >= parent.childCount() || index < 0) {
        index = 0;
    }
    if (parent.childCount() == 0) {
        return nullptr;
    }
    return &parent.child(index)->gameObject();
}

void zObjectPooler::printNum(int index) {
    startSequence(waitSeconds(static_cast<float>(index)));
}

} // namespace game
