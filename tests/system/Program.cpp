/*
 * Starts child processes with their output sent to a log file, and polls them against a deadline.
 * A one-off run and the long-lived server share the same spawn and wait helpers: run() blocks
 * until the child ends or is killed and then reads the log, while DevServer keeps the pid and
 * rereads its log to learn the address. Whoever reaps a child must also forget its pid, since the
 * system may give that number to another process.
 */
#include "tests/system/Program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace systemtest {

namespace {

using Clock = std::chrono::steady_clock;

// Forks and execs `program`; the child writes both streams to `log` and dies with its parent.
pid_t spawn(const std::filesystem::path& program, const std::vector<std::string>& args,
            const std::filesystem::path& log) {
    // These strings own the characters that cargv points into, so the vector must be complete
    // before any pointer is taken; a later insertion could move them.
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) {
        cargv.push_back(a.data());
    }
    // execv finds the end of the argument list by this null pointer.
    cargv.push_back(nullptr);
    // O_CLOEXEC closes this descriptor at exec, while the dup2 copies on stdout and stderr do not
    // inherit the flag and stay open.
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot write " + log.string());
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A test killed by its time-out must not leave the child running.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died between fork and prctl, the death signal would not come; a changed
        // parent pid reveals that case.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        const int devnull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (devnull >= 0) {
            ::dup2(devnull, STDIN_FILENO);
        }
        ::execv(cargv[0], cargv.data());
        // Reached only when execv fails. Stderr already points at the log, so the reason ends up
        // in the captured output.
        const std::string why = std::string("cannot run ") + cargv[0] + ": " + std::strerror(errno) + "\n";
        [[maybe_unused]] const auto written = ::write(STDERR_FILENO, why.data(), why.size());
        ::_exit(127);
    }
    ::close(fd);
    // Checked after the close so that a failed fork does not leak the log descriptor.
    if (pid < 0) {
        throw std::runtime_error("cannot start " + program.string());
    }
    return pid;
}

// Waits for `pid` until `deadline`; true and its wait status when it ended.
bool waitUntil(pid_t pid, Clock::time_point deadline, int& waitStatus) {
    for (;;) {
        // WNOHANG returns 0 while the child still runs. The deadline is tested after this call, so
        // a child that has already ended is reported even when the time is up.
        const pid_t done = ::waitpid(pid, &waitStatus, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

std::filesystem::path freshDir(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(K9_SYSTEM_WORK_DIR) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Outcome::has(const std::string& text) const {
    return output.find(text) != std::string::npos;
}

std::size_t Outcome::at(const std::string& text) const {
    return output.find(text);
}

std::vector<std::string> Outcome::problems() const {
    // Matches a line such as "12:34:56.789 warning: low", but not one where the level word appears
    // later in the text.
    static const std::regex level(R"(^\d\d:\d\d:\d\d\.\d+ (warning|error): )");
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, level)) {
            found.push_back(line);
        }
    }
    return found;
}

Outcome run(const std::filesystem::path& program, const std::vector<std::string>& args,
            const std::filesystem::path& log, std::chrono::milliseconds limit) {
    Outcome outcome;
    const pid_t pid = spawn(program, args, log);
    int waitStatus = 0;
    // Three endings: a time-out kills and reaps the child and sets timedOut, a normal exit stores
    // its code, and death by another signal leaves status at -1.
    if (!waitUntil(pid, Clock::now() + limit, waitStatus)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &waitStatus, 0);
        outcome.timedOut = true;
    } else if (WIFEXITED(waitStatus)) {
        outcome.status = WEXITSTATUS(waitStatus);
    }
    outcome.output = readFile(log);
    return outcome;
}

Outcome runGame(const std::vector<std::string>& args, const std::filesystem::path& log) {
    std::vector<std::string> all{"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    return run(K9_PROGRAM, all, log);
}

DevServer::DevServer(const std::vector<std::string>& args, std::filesystem::path log) : log_(std::move(log)) {
    // Port 0 lets the system pick a free port, so the real one has to be read back from the log.
    std::vector<std::string> all{"--port", "0"};
    all.insert(all.end(), args.begin(), args.end());
    pid_ = spawn(K9_DEVSERVER, all, log_);
    static const std::regex listening(R"(on (http://127\.0\.0\.1:\d+/))");
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        std::smatch m;
        const std::string text = output();
        if (std::regex_search(text, m, listening)) {
            url_ = m[1];
            return;
        }
        int waitStatus = 0;
        // This call has reaped the child, so the pid is cleared before throwing.
        if (::waitpid(pid_, &waitStatus, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("the devserver stopped at start:\n" + text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A constructor that throws gets no destructor call, so the server must be stopped here.
    stop();
    throw std::runtime_error("the devserver did not say where it listens:\n" + output());
}

DevServer::~DevServer() {
    stop();
}

bool DevServer::stop() {
    // The guard also matters for kill(), where a pid of -1 would signal every process the user may
    // signal.
    if (pid_ <= 0) {
        return true;
    }
    ::kill(pid_, SIGTERM);
    int waitStatus = 0;
    // SIGTERM gets five seconds to work before SIGKILL, and both paths reap the child.
    bool clean = waitUntil(pid_, Clock::now() + std::chrono::seconds(5), waitStatus);
    if (!clean) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &waitStatus, 0);
    }
    pid_ = -1;
    return clean;
}

} // namespace systemtest
