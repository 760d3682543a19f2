#pragma once
// Crash reports. Once installed, a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or an
// exception nobody caught writes <data-dir>/crashes/crash-<time>-<pid>.txt: the version and build, the
// scene that ran, the last log lines, what happened, and the stack with function names and source
// lines (from the program's own debug information, through elfutils' libdw). The terminal is told
// where the report is; then the signal takes its default course (a core dump where the system keeps
// them). The next start logs each report it has not mentioned yet, once.
//
// Writing the report in a signal handler is best effort: the process is already broken, so it uses
// the heap and stdio, but only after the handler has been made one-shot (a second fault while writing
// ends the process at once).

#include <filesystem>
#include <string>
#include <vector>

namespace app {

class CrashReporter {
public:
    // The last log lines a report shows.
    static constexpr std::size_t KeptLogLines = 40;

    // Installs the handlers and the log sink, and mentions reports left by earlier runs. `version` is
    // "k9patrol 0.1.0"; the build (type, compiler) is added.
    static void install(const std::filesystem::path& dataDir, std::string version);
    // Removes the handlers and the sink again (tests, a clean shutdown).
    static void uninstall();
    // The scene the report names (the app calls it as scenes change).
    static void setScene(int scene);

    // Reports not yet mentioned in `dir`, oldest first; each is marked as mentioned.
    static std::vector<std::filesystem::path> takeUnmentioned(const std::filesystem::path& dir);
    // The running program's stack as text, one frame a line, skipping `skip` innermost frames.
    static std::string stackText(int skip = 0);
    // What the build is: "Debug build, GCC 12.2.0".
    static std::string buildText();

    // Test hook: K9_TEST_CRASH=segv|abort|exception crashes the program on purpose at its first frame.
    static void crashIfAsked();
};

} // namespace app
