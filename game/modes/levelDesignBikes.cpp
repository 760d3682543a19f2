/*
 * Looks up the current level's entry and, at start, begins the countdown if the entry is timed and
 * a timer controller is set.
 */
#include "game/modes/levelDesignBikes.h"

#include "game/core/playerPrefz.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

bikeLevelData levelDesignBikes::current() const {
    const int level = playerPrefz::getCurrentLevel(1);
    if (level < 1 || level > static_cast<int>(levelData.size())) {
        engine::Log::error("levelDesignBikes on {}: no entry for level {} ({} levels)", gameObject().path(), level,
                           levelData.size());
        return {};
    }
    // Levels count from 1 and elements from 0: level 3 reads element 2.
    return levelData[static_cast<std::size_t>(level - 1)];
}

void levelDesignBikes::start() {
    levelNo = playerPrefz::getCurrentLevel(1);
    const bikeLevelData ld = current();
    if (ld.useTime && tc) {
        tc->startTimerLevel(ld.time);
    }
}

} // namespace game
