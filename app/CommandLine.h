#pragma once
// The program's command line: flags in, options or one error text out. Pure parsing; the caller
// decides what to print and which exit status to use.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    // Paces a run without a window in real time (by default it runs unpaced on a simulated clock).
    bool realtime = false;
    // Stop after this many frames; none: run until quit or a signal.
    std::optional<std::int64_t> frames = {};
    int scene = 0;
    // --scene was given (a replay without it plays the recorded scene).
    bool sceneGiven = false;
    // Game content: scenes/, prefabs/, resources/.
    std::filesystem::path contentDir = {};
    // The player's own files (preferences, logs); see defaultUserDataDir.
    std::filesystem::path dataDir = {};
    // None: the caller draws one from the clock (and logs it).
    std::optional<std::uint32_t> seed = {};
    // Every frame's input is written to this file (docs/controls.md).
    std::optional<std::filesystem::path> record = {};
    // This recording replaces live input, with its seed and its frame durations.
    std::optional<std::filesystem::path> replay = {};
    // The last frame drawn is saved here as a PNG (a window or the offscreen video driver is used).
    std::optional<std::filesystem::path> screenshot = {};
    // Every configuration domain answers from this server (an http or https base URL).
    std::optional<std::string> configServer = {};
    // The bot plays (app/bot/README.md): from the first scene through the menus to the levels.
    bool autoplay = false;
    // The one level the bot plays; none: every level of the mode, from level 1.
    std::optional<int> autoplayLevel = {};
    // The bot goes on to the next level until this one (from --level or level 1).
    std::optional<int> autoplayLastLevel = {};
    // The mode the bot picks in the mode panel (gameModes numbers); none: 1, the police-dog missions.
    std::optional<int> autoplayMode = {};
    // The bot answers the menus and panels but never moves in a level (a level fails on purpose).
    bool autoplayIdle = false;
};

class CommandLine {
public:
    struct Result {
        Options options;
        // Empty when the command line is valid; otherwise names the flag and what is wrong.
        std::string error;
        bool ok() const { return error.empty(); }
    };

    // `args` excludes the program name.
    static Result parse(std::span<const std::string_view> args);
    static Result parse(int argc, const char* const* argv);

    static std::string usage();
    // "k9patrol <version>".
    static std::string versionText();
    // The first folder holding settings.json of: data/ next to the program, the installed content folder
    // seen from the program's folder (../share/k9patrol), the repository's data folder this program was
    // built from; else ./data.
    static std::filesystem::path defaultContentDir();
    // $XDG_DATA_HOME/k9patrol, else ~/.local/share/k9patrol, else ./k9patrol-data.
    static std::filesystem::path defaultUserDataDir();
};

} // namespace app
