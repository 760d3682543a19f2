/*
 * Holds the list of playable modes and the number of the selected one, both of which the
 * StaticState registration can put back to their defaults. select() looks a number up in the list
 * and copies that entry's settings into statics_ and playerPrefz. Pointers from find() and
 * current() point into the list itself, so an add() that grows it can leave them dangling.
 */
#include "game/frontend/gameModes.h"

#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

#include <algorithm>

namespace game {

namespace {

std::vector<gameModeInfo> defaults() {
    return {gameModeInfo{gameModes::PoliceDog, "Police dog missions", 3, ""}};
}

// Built on the first call, so add() also works while other files' statics are still being
// initialised.
std::vector<gameModeInfo>& registry() {
    static std::vector<gameModeInfo> modes = defaults();
    return modes;
}

int& selected() {
    static int mode = gameModes::PoliceDog;
    return mode;
}

const engine::StaticState::Registration registration{"gameModes", [] {
                                                         registry() = defaults();
                                                         selected() = gameModes::PoliceDog;
                                                     }};

} // namespace

const std::vector<gameModeInfo>& gameModes::all() {
    return registry();
}

const gameModeInfo* gameModes::find(int mode) {
    for (const gameModeInfo& info : registry()) {
        if (info.mode == mode) {
            return &info;
        }
    }
    return nullptr;
}

const gameModeInfo* gameModes::current() {
    return find(selected());
}

void gameModes::add(gameModeInfo info) {
    auto& modes = registry();
    // A replaced mode keeps its place in the list; a new one goes to the end.
    const auto same = std::find_if(modes.begin(), modes.end(), [&](const auto& m) { return m.mode == info.mode; });
    if (same != modes.end()) {
        *same = std::move(info);
    } else {
        modes.push_back(std::move(info));
    }
}

std::string gameModes::defaultNamespace(int mode) {
    return "mode" + std::to_string(mode) + ".";
}

bool gameModes::select(int mode) {
    const gameModeInfo* info = find(mode);
    if (!info) {
        engine::Log::error("game mode {} is not part of this build", mode);
        return false;
    }
    // An entry with mode 4 and playMode 1 sets MODE to 1, while selected() keeps 4, so current()
    // still finds the right entry.
    statics_::MODE = info->playMode != 0 ? info->playMode : info->mode;
    selected() = info->mode;
    // The win panel's next-level button stops at the mode's last level (statics_'s 10 otherwise).
    statics_::totalLevels = info->levels > 0 ? info->levels : 10;
    statics_::scene_number_gamePlay = info->gameplayScene;
    // Must come before the seeding below, which would otherwise work on the keys of the mode
    // selected before.
    playerPrefz::setNamespace(info->prefNamespace);
    // Each mode's progress starts as a new player's would (the police-dog mode was seeded at launch).
    playerPrefz::onceInADevice();
    return true;
}

} // namespace game
