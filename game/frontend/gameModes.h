#pragma once
// Every mode of the one program: its number (statics_::MODE), its gameplay scene and the preference
// namespace that keeps its progress apart. The level selection lists only the modes registered here,
// so a mode whose code is not built is never offered. Selecting a mode happens before any of its
// scenes loads: it sets MODE, the gameplay scene number and the progress namespace, and seeds the
// mode's own progress on its first selection.

#include <string>
#include <vector>

namespace game {

struct gameModeInfo {
    int mode = 1;
    std::string title;
    int gameplayScene = 3;
    // Prefix of the mode's stored keys; empty for the police-dog missions, whose keys stay as named.
    std::string prefNamespace;
    // The statics_::MODE its scenes run in; 0 means the mode number itself. A side mode played level
    // by level (objective panel, countdown, level grid) runs in MODE 1 under its own progress.
    int playMode = 0;
    // Levels the mode has; the level grid hides the buttons past them. 0: every button.
    int levels = 0;
};

class gameModes {
public:
    static constexpr int PoliceDog = 1;

    // The modes of this build, in the order the mode panel lists them.
    static const std::vector<gameModeInfo>& all();
    // Null when the build has no such mode.
    static const gameModeInfo* find(int mode);
    // The mode selected last (the police-dog missions until one is selected).
    static const gameModeInfo* current();
    // Makes `mode` the running mode (MODE, gameplay scene, progress namespace) and runs its first-run
    // seeding; false, changing nothing, when the build has no such mode.
    static bool select(int mode);
    // Adds a mode (a side mode's subsystem calls this from its type registration); a mode number that
    // is already registered is replaced.
    static void add(gameModeInfo info);
    // The namespace a side mode's progress uses by default: "mode" + number + ".".
    static std::string defaultNamespace(int mode);
};

} // namespace game
