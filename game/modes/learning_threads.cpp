/*
 * Runs the logging as a coroutine that pauses before every entry but the first; an empty array
 * logs nothing.
 */
#include "game/modes/learning_threads.h"

#include "engine/core/Log.h"

namespace game {

void learning_threads::start() {
    startSequence(logAll());
}

engine::Sequence learning_threads::logAll() {
    for (size_t k = 0; k < array.size(); ++k) {
        if (k > 0) {
            co_await engine::wait(1.0f);
        }
        engine::Log::info("learning_threads {}: {}", k, array[k]);
    }
}

} // namespace game
