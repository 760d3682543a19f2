// Cold start: from process start to the main menu's first interactive frame (the frame after its
// first one, when it takes input), headless, as a player's first launch on a fresh data folder:
//   BM_ColdStart/placeholders  the shipped settings (no configuration server set: built-in documents)
//   BM_ColdStart/devserver     every document from the local devserver on the loopback
//   BM_ColdStart/unreachable   a configured server that refuses the connection (built-in documents)
// Each figure is the whole process from fork to exit; `menu_s` is the program's own "scene 1 ready"
// time (from main()), and `vs_version` the whole-process time against `k9patrol --version` in the
// same run (exec and dynamic loading alone). Target: menu_s <= 0.3 s in every case.
// BM_SceneMemory (below): the gameplay scenes' peak resident memory; target <= 200 MB.

#include "bench/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The loading scene holds 2.01 s of game time (61 frames of 1/30 s): frame 62 is the menu's first,
// 63 its first interactive one.
constexpr const char* MenuInteractiveFrame = "63";

pid_t spawn(const std::string& program, const std::vector<std::string>& args, const fs::path& out) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the program to its end; the whole-process seconds. `peakKb` gets its peak resident memory.
double runToEnd(const std::vector<std::string>& args, const fs::path& out, long* peakKb = nullptr) {
    const auto start = Clock::now();
    const pid_t pid = spawn(K9_PROGRAM, args, out);
    if (pid < 0) {
        throw std::runtime_error("cannot start " + std::string(K9_PROGRAM));
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    if (peakKb) {
        *peakKb = usage.ru_maxrss;
    }
    return bench::secondsSince(start);
}

class DevServer {
public:
    DevServer() {
        log_ = fs::temp_directory_path() / ("k9-coldstart-devserver-" + std::to_string(::getpid()) + ".log");
        std::vector<std::string> args{"--port", "0"};
        std::vector<char*> argv{const_cast<char*>(K9_DEVSERVER)};
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn(&pid_, K9_DEVSERVER, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        static const std::regex listening(R"(on (http://127\.0\.0\.1:\d+/))");
        for (int i = 0; i < 500 && url_.empty(); ++i) {
            std::smatch m;
            const std::string text = read(log_);
            if (std::regex_search(text, m, listening)) {
                url_ = m[1];
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
    ~DevServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        std::error_code ec;
        fs::remove(log_, ec);
    }
    const std::string& url() const { return url_; }

private:
    fs::path log_;
    pid_t pid_ = -1;
    std::string url_;
};

void coldStart(benchmark::State& state, const std::string& server) {
    const fs::path dir = fs::temp_directory_path() / ("k9-coldstart-" + std::to_string(::getpid()));
    const fs::path out = dir / "run.log";
    static const std::regex ready(R"(scene 1 ready at frame \d+, ([0-9.]+) s after start)");
    double menuSeconds = 0;
    double wholeSeconds = 0;
    double versionSeconds = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
        std::vector<std::string> args{"--headless", "--frames", MenuInteractiveFrame, "--seed", "1", "--data-dir",
                                      (dir / "player").string()};
        if (!server.empty()) {
            args.push_back("--config-server");
            args.push_back(server);
        }
        state.ResumeTiming();
        const double whole = runToEnd(args, out);
        state.PauseTiming();
        std::smatch m;
        const std::string text = read(out);
        if (!std::regex_search(text, m, ready)) {
            state.SkipWithError("the run did not reach the main menu");
            break;
        }
        menuSeconds += std::stod(m[1]);
        wholeSeconds += whole;
        versionSeconds += runToEnd({"--version"}, dir / "version.log");
        ++runs;
        state.ResumeTiming();
    }
    if (runs > 0) {
        state.counters["menu_s"] = menuSeconds / static_cast<double>(runs);
        state.counters["process_s"] = wholeSeconds / static_cast<double>(runs);
        state.counters["vs_version"] = wholeSeconds / versionSeconds;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void BM_ColdStart_Placeholders(benchmark::State& state) {
    coldStart(state, {});
}

void BM_ColdStart_Devserver(benchmark::State& state) {
    DevServer server;
    if (server.url().empty()) {
        state.SkipWithError("the devserver did not start");
        return;
    }
    coldStart(state, server.url());
}

void BM_ColdStart_Unreachable(benchmark::State& state) {
    // Port 9 (discard) on the loopback: nothing listens, the connection is refused at once.
    coldStart(state, "http://127.0.0.1:9/");
}

// Peak resident memory of 300 frames of a scene (10 s of play), headless (the game's own memory) and
// drawn offscreen (`rendered`: with a software GL driver its textures and buffers are resident too).
// `vs_empty` is against scene 89, the near-empty launcher, drawn the same way in the same run.
void sceneMemory(benchmark::State& state, bool rendered) {
    const int scene = static_cast<int>(state.range(0));
    const fs::path dir = fs::temp_directory_path() / ("k9-scenemem-" + std::to_string(::getpid()));
    long peak = 0;
    long empty = 0;
    const auto args = [&](int s) {
        std::vector<std::string> a{"--scene", std::to_string(s), "--frames", "300", "--seed", "1", "--data-dir",
                                   (dir / ("player" + std::to_string(s))).string()};
        if (rendered) {
            a.push_back("--screenshot");
            a.push_back((dir / "last.png").string());
        } else {
            a.insert(a.begin(), "--headless");
        }
        return a;
    };
    if (rendered) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    for (auto _ : state) {
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
        runToEnd(args(scene), dir / "run.log", &peak);
        state.PauseTiming();
        runToEnd(args(89), dir / "empty.log", &empty);
        state.ResumeTiming();
    }
    state.counters["rss_mb"] = static_cast<double>(peak) / 1024.0;
    state.counters["empty_mb"] = static_cast<double>(empty) / 1024.0;
    state.counters["vs_empty"] = empty > 0 ? static_cast<double>(peak) / static_cast<double>(empty) : 0;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void BM_SceneMemory_Headless(benchmark::State& state) {
    sceneMemory(state, false);
}

void BM_SceneMemory_Rendered(benchmark::State& state) {
    sceneMemory(state, true);
}

} // namespace

// The gameplay scenes: the police-dog town and the side modes.
BENCHMARK(BM_SceneMemory_Headless)->Name("BM_SceneMemory/headless")->Arg(3)->Arg(20)->Arg(21)->Arg(22)->Arg(40)->Arg(41)->Arg(42)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SceneMemory_Rendered)->Name("BM_SceneMemory/rendered")->Arg(3)->Arg(20)->Arg(21)->Arg(22)->Arg(40)->Arg(41)->Arg(42)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ColdStart_Placeholders)->Name("BM_ColdStart/placeholders")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ColdStart_Devserver)->Name("BM_ColdStart/devserver")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ColdStart_Unreachable)->Name("BM_ColdStart/unreachable")->Unit(benchmark::kMillisecond)->Iterations(10);
