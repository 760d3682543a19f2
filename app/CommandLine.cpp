/*
 * Turns the argument list into one Options value or one error text, and works out the default
 * content and player folders. The argc/argv overload drops the program name and passes views of
 * the rest to the span overload. That one fills in the default folders, walks the arguments once
 * from left to right, and checks the rules between flags only after the loop, so these do not
 * depend on the order of the flags. The first problem found ends the parse.
 */
#include "app/CommandLine.h"

#include "engine/platform/ConfigServers.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <vector>

namespace app {

namespace {

// The accepted range of one numeric flag, both ends included. The text in what follows "expects",
// "expected" and "needs a value:" in the errors, so it has to read as a noun phrase.
struct NumberFlag {
    long long min;
    long long max;
    const char* what;
};

// Scene numbers are the leading digits of a file name, at most six of them.
constexpr NumberFlag framesFlag{1, std::numeric_limits<long long>::max(), "a number of frames, 1 or more"};
constexpr NumberFlag sceneFlag{0, 999999, "a scene number 0..999999"};
// The upper end is the largest 32-bit value, so the cast to std::uint32_t in parse() loses
// nothing.
constexpr NumberFlag seedFlag{0, std::numeric_limits<std::uint32_t>::max(), "a seed 0..4294967295"};
constexpr NumberFlag levelFlag{1, 9999, "a level number 1..9999"};
constexpr NumberFlag modeFlag{1, 9999, "a mode number 1..9999"};

std::string quoted(std::string_view text) {
    // Appended piecewise: "\"" + std::string + "\"" trips a false -Wrestrict in GCC 12 at -O2.
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

// Fills `out` or returns the error text.
std::string readNumber(std::string_view flag, std::string_view text, const NumberFlag& limits,
                       long long& out) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that does not fit, so for "12x" ptr stays on the x
    // and the text is refused. It takes a minus sign but no leading plus or space; "-1" therefore
    // gets past this test and fails the range check below.
    if (ec == std::errc::invalid_argument || ptr != end || text.empty()) {
        return std::string(flag) + " expects " + limits.what + ", got " + quoted(text);
    }
    // A number too big for long long still has all its digits consumed, so it reaches this test
    // and is reported as out of range rather than as not a number.
    if (ec == std::errc::result_out_of_range || value < limits.min || value > limits.max) {
        return std::string(flag) + " " + std::string(text) + " is out of range: expected " + limits.what;
    }
    out = value;
    return {};
}

} // namespace

// A flag given twice keeps its last value: "--scene 3 --scene 5" loads scene 5. Text values are
// copied into strings and paths, so the result does not depend on the argument views afterwards.
CommandLine::Result CommandLine::parse(std::span<const std::string_view> args) {
    Result result;
    Options& o = result.options;
    // The defaults go in first, so that --content-dir and --data-dir simply overwrite them.
    o.contentDir = defaultContentDir();
    o.dataDir = defaultUserDataDir();
    // The options read so far are returned along with the error, so a caller has to test ok()
    // before using them.
    auto fail = [&result](std::string error) {
        result.error = std::move(error);
        return result;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view flag = args[i];
        std::optional<std::string_view> inlineValue;
        if (flag.starts_with("--")) {
            // The split is at the first equals sign: "--record=a=b" gives the flag --record and
            // the value "a=b". "--seed=" gives a value that is present but empty, which is not the
            // same as no value.
            if (const auto eq = flag.find('='); eq != std::string_view::npos) {
                inlineValue = flag.substr(eq + 1);
                flag = flag.substr(0, eq);
            }
        } else if (flag != "-h") {
            return fail("unexpected argument " + quoted(flag) + " (flags start with --)");
        }

        // A new switch has to be added both to this list and to the chain below, whose last branch
        // turns on help for whatever is left.
        const bool isSwitch = flag == "--help" || flag == "-h" || flag == "--version" || flag == "--headless" ||
                              flag == "--realtime" || flag == "--autoplay" || flag == "--autoplay-idle";
        if (isSwitch) {
            // Refused rather than ignored, because "--headless=false" would otherwise switch
            // headless on.
            if (inlineValue) {
                return fail(std::string(flag) + " takes no value");
            }
            if (flag == "--headless") {
                o.headless = true;
            } else if (flag == "--realtime") {
                o.realtime = true;
            } else if (flag == "--autoplay") {
                o.autoplay = true;
            } else if (flag == "--autoplay-idle") {
                o.autoplayIdle = true;
            } else if (flag == "--version") {
                o.version = true;
            } else {
                o.help = true;
            }
            continue;
        }
        if (flag == "--config-server") {
            std::string_view value;
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
                // Stepping i here consumes the value, so the loop does not read it again as an
                // argument of its own.
                value = args[++i];
            }
            // One test covers a missing value, "--config-server=" and an empty argument, since
            // value stays empty in all three cases.
            if (value.empty()) {
                return fail("--config-server needs a value: a server URL such as http://127.0.0.1:8080/");
            }
            if (std::string why = engine::ConfigServers::checkBaseUrl(value); !why.empty()) {
                return fail("--config-server " + quoted(value) + ": " + why);
            }
            o.configServer = std::string(value);
            continue;
        }
        const bool isFolder = flag == "--data-dir" || flag == "--content-dir";
        const bool isFile = flag == "--record" || flag == "--replay" || flag == "--screenshot";
        const bool isBotNumber = flag == "--level" || flag == "--last-level" || flag == "--mode";
        if (flag != "--frames" && flag != "--scene" && flag != "--seed" && !isBotNumber && !isFolder && !isFile) {
            return fail("unknown flag " + quoted(flag));
        }

        // Null for the file and folder flags. A new numeric flag needs an entry here, in the
        // unknown-flag test above and in the assignments at the end of the loop.
        const NumberFlag* limits = flag == "--frames"  ? &framesFlag
                                   : flag == "--scene" ? &sceneFlag
                                   : flag == "--seed"  ? &seedFlag
                                   : flag == "--level" || flag == "--last-level" ? &levelFlag
                                   : flag == "--mode"  ? &modeFlag
                                                       : nullptr;
        // A following flag is taken as a forgotten value rather than as a value.
        std::string_view value;
        if (inlineValue) {
            // The inline form is the way to pass a value that itself starts with two dashes, such
            // as "--record=--x".
            value = *inlineValue;
        } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
            value = args[++i];
        } else {
            return fail(std::string(flag) + " needs a value: " +
                        (limits   ? limits->what
                         : isFile ? "a file"
                                  : "a folder"));
        }

        if (isFile) {
            if (value.empty()) {
                return fail(std::string(flag) + " needs a value: a file");
            }
            if (flag == "--screenshot") {
                o.screenshot = std::filesystem::path(value);
            } else {
                (flag == "--record" ? o.record : o.replay) = std::filesystem::path(value);
            }
            continue;
        }
        // File flags have already left through continue, so having no limits means a folder flag
        // here.
        if (!limits) {
            if (value.empty()) {
                return fail(std::string(flag) + " needs a value: a folder");
            }
            (flag == "--data-dir" ? o.dataDir : o.contentDir) = std::filesystem::path(value);
            continue;
        }
        long long number = 0;
        if (std::string error = readNumber(flag, value, *limits, number); !error.empty()) {
            return fail(std::move(error));
        }
        if (flag == "--frames") {
            o.frames = number;
        } else if (flag == "--scene") {
            // The limits were checked by readNumber and end at 999999, so the value fits an int.
            o.scene = static_cast<int>(number);
            // Lets App::run tell an explicit "--scene 0" from the default 0 when a replay names
            // another scene.
            o.sceneGiven = true;
        } else if (flag == "--level") {
            o.autoplayLevel = static_cast<int>(number);
        } else if (flag == "--last-level") {
            o.autoplayLastLevel = static_cast<int>(number);
        } else if (flag == "--mode") {
            o.autoplayMode = static_cast<int>(number);
        } else {
            // Only --seed is left at this point.
            o.seed = static_cast<std::uint32_t>(number);
        }
    }
    if (o.screenshot && o.headless) {
        return fail("--screenshot needs the renderer; it cannot be used with --headless");
    }
    if (!o.autoplay) {
        for (const auto& [given, name] : {std::pair{o.autoplayLevel.has_value(), "--level"},
                                          std::pair{o.autoplayLastLevel.has_value(), "--last-level"},
                                          std::pair{o.autoplayMode.has_value(), "--mode"},
                                          std::pair{o.autoplayIdle, "--autoplay-idle"}}) {
            if (given) {
                return fail(std::string(name) + " tells the bot what to play; it needs --autoplay");
            }
        }
    }
    // Without --level the first level counts as 1. "--level 5 --last-level 3" is refused, while
    // equal numbers pass and mean a single level.
    if (o.autoplayLastLevel && *o.autoplayLastLevel < o.autoplayLevel.value_or(1)) {
        return fail("--last-level " + std::to_string(*o.autoplayLastLevel) + " comes before the first level " +
                    std::to_string(o.autoplayLevel.value_or(1)));
    }
    if (o.autoplay && o.replay) {
        return fail("--autoplay and --replay both drive the input; use one of them");
    }
    // Compares the normalized spelling without touching the disk, so "./run.rec" and "run.rec"
    // count as the same file. Recording and replaying together is allowed with two different
    // files.
    if (o.record && o.replay && o.record->lexically_normal() == o.replay->lexically_normal()) {
        const std::string file = o.record->string();
        std::string error = "--record and --replay name the same file ";
        error += quoted(std::string_view(file));
        return fail(std::move(error));
    }
    return result;
}

CommandLine::Result CommandLine::parse(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    // Starts at 1 to skip the program name; an argc of 0 or 1 gives an empty list and so the
    // default options.
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return parse(args);
}

std::string CommandLine::usage() {
    // The default folders are worked out on each call, so the text shows the ones this environment
    // would really use. The flags listed here are kept in step with parse() by hand.
    return "Usage: k9patrol [options]\n"
           "\n"
           "Options:\n"
           "  --help              show this text and exit\n"
           "  --version           show the version and exit\n"
           "  --headless          run without a window; unpaced, on a simulated clock (every frame lasts\n"
           "                      1/30 s or the game's frame rate), so runs are fast and repeat exactly\n"
           "  --realtime          pace a run without a window in real time\n"
           "  --frames N          stop after N frames (N >= 1); default: run until quit\n"
           "  --scene N           first scene to load (default 0)\n"
           "  --seed N            random seed 0..4294967295; default: from the clock, logged as \"seed N\"\n"
           "  --data-dir DIR      folder for the player's own files, such as saved progress\n"
           "                      (default " +
           defaultUserDataDir().string() +
           ")\n"
           "  --content-dir DIR   folder holding the game's scenes/, prefabs/ and resources/\n"
           "                      (default " +
           defaultContentDir().string() +
           ")\n"
           "  --record FILE       write every frame's input, the seed and the frame times to FILE\n"
           "  --replay FILE       replay the input recorded in FILE, with its seed and frame times;\n"
           "                      runs for the recorded frames unless --frames says otherwise\n"
           "  --screenshot FILE   save the last frame as a PNG picture in FILE (with --frames N: frame N);\n"
           "                      works without a display\n"
           "  --config-server URL every configuration domain answers from this server\n"
           "                      (for example the local devserver, http://127.0.0.1:8080/)\n"
           "  --autoplay          the bot plays through the menus and every level of the mode, with the\n"
           "                      controls a player uses; logs each level's result and time and exits\n"
           "                      with 0 when every level passed, 1 otherwise\n"
           "  --level N           with --autoplay: play only level N\n"
           "  --last-level M      with --autoplay: go on from level to level until level M (from\n"
           "                      --level N, else level 1)\n"
           "  --mode N            with --autoplay: the mode to pick in the mode panel (default 1, the\n"
           "                      police-dog missions)\n"
           "  --autoplay-idle     with --autoplay: answer the menus and panels but never move in a level\n"
           "\n"
           "Exit status: 0 on success; 2 for a bad command line, a missing content folder, a scene that\n"
           "cannot be loaded, a recording or a screenshot file that cannot be read or written; 1 when the\n"
           "run could not do what was asked at the end (no window for a screenshot, a picture that could\n"
           "not be saved, a level the bot did not pass).\n";
}

std::string CommandLine::versionText() {
    return std::string("k9patrol ") + K9_VERSION;
}

std::filesystem::path CommandLine::defaultUserDataDir() {
    // Only an absolute path counts. With XDG_DATA_HOME set to "data" and HOME to "/home/me" the
    // result is /home/me/.local/share/k9patrol. If neither is absolute, the folder is relative to
    // the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg) / "k9patrol";
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return std::filesystem::path(home) / ".local" / "share" / "k9patrol";
    }
    return "k9patrol-data";
}

std::filesystem::path CommandLine::defaultContentDir() {
    std::error_code ec;
    const auto holdsContent = [&ec](const std::filesystem::path& dir) {
        // The error_code overload returns false for a missing or unreadable path instead of
        // throwing.
        return std::filesystem::is_regular_file(dir / "settings.json", ec);
    };
    // An unpacked or installed copy uses its own content, wherever its prefix is.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Where the link cannot be read, the search beside the program is skipped and the built-in
    // path is tried next.
    if (!ec && self.has_parent_path()) {
        const std::filesystem::path here = self.parent_path();
        // Order matters: a data folder right beside the program wins over the installed one.
        for (const std::filesystem::path& dir : {here / "data", here / K9_CONTENT_FROM_BIN}) {
            if (holdsContent(dir)) {
                // Normalizing removes the ".." steps, so /opt/k9/bin/../share/k9patrol becomes
                // /opt/k9/share/k9patrol in the usage text and the log.
                return dir.lexically_normal();
            }
        }
    }
    const std::filesystem::path built = K9_DEFAULT_DATA_DIR;
    // The relative "data" is returned even when it does not exist; App::run checks the folder and
    // reports it.
    return std::filesystem::is_directory(built, ec) ? built : std::filesystem::path("data");
}

} // namespace app
