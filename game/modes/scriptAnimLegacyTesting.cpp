/*
 * Starts one endless sequence that steps through the clip names, provided there are some. The test
 * in start() matters, since cycle() takes a remainder by the list size.
 */
#include "game/modes/scriptAnimLegacyTesting.h"

namespace game {

void scriptAnimLegacyTesting::start() {
    if (!arrayAnimsNames.empty()) {
        startSequence(cycle());
    }
}

engine::Sequence scriptAnimLegacyTesting::cycle() {
    while (true) {
        const int n = static_cast<int>(arrayAnimsNames.size());
        // index comes from scene data, so a value outside the list starts again at the first clip.
        if (index < 0 || index >= n) {
            index = 0;
        }
        if (anim) {
            anim->crossFade(arrayAnimsNames[static_cast<size_t>(index)]);
        }
        co_await engine::wait(1.0f);
        // Three names give 0, 1, 2, 0; the new index is played only after the second wait, two
        // seconds after the last cross-fade.
        index = (index + 1) % n;
        co_await engine::wait(1.0f);
    }
}

} // namespace game
