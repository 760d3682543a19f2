#include "game/missions/updateSaving.h"

#include "game/missions/citizenWanders.h"

#include "engine/core/Sequence.h"

namespace game {

void updateSaving::start() {
    startSequence(begin());
}

engine::Sequence updateSaving::begin() {
    co_await engine::wait(StartDelay);
    start_ = true;
}

void updateSaving::update() {
    if (!start_) {
        return;
    }
    count += 1;
    if (count % Every != 0) {
        return;
    }
    for (const auto& c : arrayCitizens) {
        // A hit citizen is still called: its agent is off, so the step only measures.
        if (c) {
            c->UpdateInd();
        }
    }
}

} // namespace game
