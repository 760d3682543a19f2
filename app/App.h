#pragma once
// The program: reads the command line, starts the engine on the first scene and runs the frame
// loop at the clock's target frame rate until the frame limit, a quit request or SIGINT/SIGTERM.

#include "app/CommandLine.h"

#include <chrono>
#include <functional>
#include <iosfwd>

namespace engine {
class Engine;
}

namespace app {

class App {
public:
    static constexpr int ExitOk = 0;
    // A bad command line or a first scene that cannot be loaded.
    static constexpr int ExitUsage = 2;
    // The run could not do what was asked (no window for a screenshot, a picture that cannot be written).
    static constexpr int ExitFailure = 1;

    // Usage and version go to `out`, errors to `err`; the log keeps its own sinks.
    App(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    // Parses argv (argv[0] is the program name) and runs; returns the exit status.
    int main(int argc, const char* const* argv);
    int run(const Options& options);
    // Called after the last frame, before the engine shuts down, with the world as the run left it.
    void setFinishHook(std::function<void(engine::Engine&)> hook) { finished_ = std::move(hook); }

private:
    std::ostream& out_;
    std::ostream& err_;
    std::function<void(engine::Engine&)> finished_;
    // When main() was entered (or the App made), for the start-up times in the log.
    std::chrono::steady_clock::time_point launched_ = std::chrono::steady_clock::now();
};

} // namespace app
