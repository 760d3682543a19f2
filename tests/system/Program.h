#pragma once
// Runs the built programs the way a player or a developer runs them: as child processes with their
// own player data folder, their output captured to a file, and a time limit. Every child is killed if
// the test process dies first, so no server or game is ever left behind.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace systemtest {

// A fresh folder for one test under the build tree: removed first, then created empty.
std::filesystem::path freshDir(const std::string& name);

// What one run of a program left behind.
struct Outcome {
    int status = -1;       // exit status; -1 when it did not exit normally (signal, time-out)
    bool timedOut = false; // killed after the time limit
    std::string output;    // standard output and standard error, interleaved as written

    // Whether the output has `text` somewhere.
    bool has(const std::string& text) const;
    // The lines logged at warning or error level.
    std::vector<std::string> problems() const;
    // Position of the first occurrence of `text`, npos when absent.
    std::size_t at(const std::string& text) const;
};

// Runs `program` with `args`, waits at most `limit`, and returns how it ended. The output is also kept
// in `log` so a failing test can be looked at afterwards. The limit leaves room for a sanitizer build
// on a busy machine (the crowded scene-3 runs take over 20 s there) and stays under ctest's own 60 s.
Outcome run(const std::filesystem::path& program, const std::vector<std::string>& args,
            const std::filesystem::path& log, std::chrono::milliseconds limit = std::chrono::seconds(45));

// The game with `args`; always headless.
Outcome runGame(const std::vector<std::string>& args, const std::filesystem::path& log);

// A file's whole text; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);

// The local configuration server on a free port, stopped (and reaped) when this goes away.
class DevServer {
public:
    // Starts the server with the extra `args` (e.g. "--fault", "PATTERN=LIST") writing to `log`, and
    // waits until it says where it listens. Throws std::runtime_error when it does not start.
    DevServer(const std::vector<std::string>& args, std::filesystem::path log);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // "http://127.0.0.1:PORT/".
    const std::string& url() const { return url_; }
    // Stops the server and waits for it; safe to call twice. Returns false if it had to be killed.
    bool stop();
    // What the server printed so far.
    std::string output() const { return readFile(log_); }
    // Whether the process is still running (not yet reaped).
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    std::filesystem::path log_;
    std::string url_;
};

} // namespace systemtest
