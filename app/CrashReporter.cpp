/*
 * Records crashes through two entry points that share one path: onFatalSignal for signals and
 * onTerminate for uncaught exceptions both claim the reporting flag, call writeReport and pass its
 * path to tell. Everything they need beforehand sits in the heap-allocated State that install
 * builds, including the log sink, the replaced handlers and the signal stack. uninstall has to
 * undo those registrations before it frees State, since handlers and log both point into it. At
 * the next install, takeUnmentioned finds the files writeReport left behind and notes their names
 * in a text file beside them.
 */
#include "app/CrashReporter.h"

#include "engine/core/Log.h"

#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <fmt/format.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <deque>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace app {

namespace {

namespace fs = std::filesystem;

// The order matters only in that State::previous is indexed in parallel: entry i there holds the
// action that was in place for signal i here.
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr const char* MentionedFile = "mentioned.txt";

// The last log lines, for the report.
class RecentLines final : public engine::LogSink {
public:
    void write(const engine::LogRecord& record) override {
        std::lock_guard lock(mutex_);
        std::string line = fmt::format("{}: {}", engine::toString(record.level), record.message);
        // Long documents in the log are cut, so the lines before them still fit.
        if (line.size() > 400) {
            // The cut counts bytes and the marker comes on top, so a 450-byte line is kept as 400
            // bytes plus the 6 of the marker.
            line.resize(400);
            line += " [...]";
        }
        lines_.push_back(std::move(line));
        // Checked after the push, so the deque holds at most KeptLogLines entries between calls:
        // the 41st line drops the first.
        if (lines_.size() > CrashReporter::KeptLogLines) {
            lines_.pop_front();
        }
    }
    std::string text() {
        // A fault inside the log itself holds the lock: the report goes without its lines then.
        std::unique_lock lock(mutex_, std::try_to_lock);
        if (!lock) {
            return "(the log was busy when the program failed)\n";
        }
        std::string out;
        for (const std::string& l : lines_) {
            out += "  ";
            for (const char c : l) {
                out += c;
                // Continuation lines are indented deeper than the first, so a two-line message
                // "a\nb" still reads as one entry: "a" after two spaces, "b" after four.
                if (c == '\n') {
                    out += "    ";
                }
            }
            out += "\n";
        }
        return out;
    }

private:
    std::mutex mutex_;
    std::deque<std::string> lines_;
};

// Owned through the global pointer below. The log holds the address of lines and the kernel that
// of altStack, so a State must stay where it is until uninstall has withdrawn both.
struct State {
    fs::path dir;
    std::string version;
    RecentLines lines;
    std::terminate_handler previousTerminate = nullptr;
    std::array<struct sigaction, std::size(FatalSignals)> previous{};
    std::unique_ptr<char[]> altStack;
};

// Null means not installed; writeReport then returns an empty path and uninstall does nothing.
State* state = nullptr;
// Kept outside State, so a scene set before install is not lost and one set earlier survives a
// reinstall. It stays -1 until setScene is first called.
std::atomic<int> scene{-1};
// exchange(true) hands back the old value, so just one caller sees false and writes the report,
// whichever handler or thread it is. install clears it again.
std::atomic<bool> reporting{false};

std::string demangle(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. A plain C
    // name such as "main" is not a mangled name, so status is nonzero and the name is returned
    // unchanged.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

std::string timestamp(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    // Both formats in use fit easily (15 and 23 characters). A longer one must stay below 64 with
    // its terminator, as strftime leaves the buffer unspecified when the text does not fit.
    char buf[64];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

// Writes the report; returns its path (empty when it could not be written).
fs::path writeReport(const std::string& what, int skip) {
    if (!state) {
        return {};
    }
    std::error_code ec;
    // The error code only keeps this from throwing; a directory that could not be made shows up as
    // a failed open below.
    fs::create_directories(state->dir, ec);
    // Fixed-width time fields, largest unit first, make order by name the same as order by time,
    // which the sort in takeUnmentioned relies on. The pid keeps apart two processes that fail in
    // the same second.
    const fs::path file = state->dir / fmt::format("crash-{}-{}.txt", timestamp("%Y%m%d-%H%M%S"), ::getpid());
    std::ofstream out(file);
    if (!out) {
        return {};
    }
    out << state->version << " crash report\n"
        << "build: " << CrashReporter::buildText() << "\n"
        << "time: " << timestamp("%Y-%m-%d %H:%M:%S UTC") << "\n"
        << "scene: " << scene.load() << "\n"
        << "what: " << what << "\n\n"
        << "stack (innermost first):\n"
        << CrashReporter::stackText(skip) << "\n"
        << "last log lines:\n"
        << state->lines.text();
    // Closing flushes the buffer, so a full disk sets the stream's error state before the next
    // line tests it.
    out.close();
    return out ? file : fs::path();
}

void tell(const std::string& what, const fs::path& file) {
    const std::string text =
        file.empty() ? fmt::format("\nk9patrol: {}; no crash report could be written\n", what)
                     : fmt::format("\nk9patrol: {}; a crash report is in {}\n", what, file.string());
    // Straight to the terminal: the log's own sinks may be what failed.
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
}

// While the handler runs its own signal is blocked, so the raise at the end stays pending and
// takes the default action once the handler returns.
void onFatalSignal(int signal, siginfo_t* info, void*) {
    // One report per process: a fault while reporting ends it with the default action.
    if (!reporting.exchange(true)) {
        std::string what = fmt::format("signal {} ({})", signal, strsignal(signal));
        // si_addr is the faulting address for these two signals; for one sent by raise or kill it
        // carries no such meaning.
        if (signal == SIGSEGV || signal == SIGBUS) {
            what += fmt::format(" at address {}", info ? info->si_addr : nullptr);
        }
        // Past the report's own frames and the kernel's signal trampoline: the faulting frame first.
        tell(what, writeReport(what, 4));
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void onTerminate() {
    // Stands when terminate was reached with no exception in flight, for example by destroying a
    // std::thread that is still joinable.
    std::string what = "terminate called without an active exception";
    if (std::exception_ptr e = std::current_exception()) {
        try {
            // Rethrowing is the way to get from an exception_ptr back to a typed object; both
            // handlers below end it here, so nothing leaves this function.
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            what = fmt::format("uncaught exception {}: {}", demangle(typeid(ex).name()), ex.what());
        } catch (...) {
            what = "uncaught exception of a type that is not std::exception";
        }
    }
    if (!reporting.exchange(true)) {
        // Three frames are dropped: stackText, writeReport and onTerminate. The signal path drops
        // a fourth for the trampoline. Adding or removing a helper between them changes these
        // numbers.
        tell(what, writeReport(what, 3));
    }
    // The abort that follows is the report's own, not a second crash.
    ::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

std::string CrashReporter::buildText() {
#ifdef NDEBUG
    const char* type = "optimised";
#else
    const char* type = "debug";
#endif
#if defined(__clang__)
    return fmt::format("{} build ({}), Clang {}.{}.{}", K9_BUILD_TYPE, type, __clang_major__, __clang_minor__,
                       __clang_patchlevel__);
#elif defined(__GNUC__)
    return fmt::format("{} build ({}), GCC {}.{}.{}", K9_BUILD_TYPE, type, __GNUC__, __GNUC_MINOR__,
                       __GNUC_PATCHLEVEL__);
#else
    return fmt::format("{} build ({})", K9_BUILD_TYPE, type);
#endif
}

// Collects raw addresses with backtrace, then looks each one up through libdwfl. Symbols are a
// bonus: whatever lookup fails, the frame is still printed with its address. A skip at or beyond
// the number of frames gives an empty string.
std::string CrashReporter::stackText(int skip) {
    void* frames[128];
    const int count = ::backtrace(frames, static_cast<int>(std::size(frames)));
    // The program's own modules and their debug information, read from /proc/self/maps.
    static char* debugPath = nullptr;
    // Static because the session keeps a pointer to the table rather than a copy.
    static const Dwfl_Callbacks callbacks = {
        .find_elf = dwfl_linux_proc_find_elf,
        .find_debuginfo = dwfl_standard_find_debuginfo,
        .section_address = nullptr,
        .debuginfo_path = &debugPath,
    };
    Dwfl* dwfl = dwfl_begin(&callbacks);
    if (dwfl) {
        dwfl_report_begin(dwfl);
        // Nonzero means the module map could not be read. Setting dwfl to null makes the loop
        // below print bare addresses and keeps the final dwfl_end from running twice.
        if (dwfl_linux_proc_report(dwfl, ::getpid()) != 0) {
            dwfl_end(dwfl);
            dwfl = nullptr;
        } else {
            dwfl_report_end(dwfl, nullptr, nullptr);
        }
    }
    std::string out;
    for (int i = std::max(skip, 0); i < count; ++i) {
        // Return addresses point after the call; one byte back lands in the calling line.
        const auto pc = reinterpret_cast<Dwarf_Addr>(frames[i]) - (i > 0 ? 1 : 0);
        // Defaults for a frame that cannot be resolved. The names found below are copied into
        // these strings, as the originals belong to the dwfl session.
        std::string function = "??";
        std::string where;
        std::string module;
        if (Dwfl_Module* m = dwfl ? dwfl_addrmodule(dwfl, pc) : nullptr) {
            if (const char* name = dwfl_module_addrname(m, pc)) {
                function = demangle(name);
            }
            if (const char* mname = dwfl_module_info(m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
                module = fs::path(mname).filename().string();
            }
            if (Dwfl_Line* line = dwfl_module_getsrc(m, pc)) {
                int lineNo = 0;
                if (const char* src = dwfl_lineinfo(line, nullptr, &lineNo, nullptr, nullptr, nullptr)) {
                    where = fmt::format("{}:{}", src, lineNo);
                }
            }
        }
        // Frames are renumbered from the first one shown: with skip 4, frame 4 is printed as #0.
        // The address is padded to 14 characters including 0x, so 0x401136 appears as
        // 0x000000401136.
        out += fmt::format("  #{:<2} {:#014x} {}", i - skip, static_cast<unsigned long long>(pc), function);
        // The source line is preferred; the module name is the fallback when there is no line
        // information.
        if (!where.empty()) {
            out += " at " + where;
        } else if (!module.empty()) {
            out += " in " + module;
        }
        out += "\n";
    }
    if (dwfl) {
        dwfl_end(dwfl);
    }
    return out;
}

std::vector<fs::path> CrashReporter::takeUnmentioned(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        return {};
    }
    std::set<std::string> mentioned;
    {
        // Before the first mention the file does not exist; the stream then fails at once and the
        // set stays empty.
        std::ifstream in(dir / MentionedFile);
        for (std::string line; std::getline(in, line);) {
            mentioned.insert(line);
        }
    }
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // The prefix test also keeps the list file itself out of the result.
        if (name.starts_with("crash-") && name.ends_with(".txt") && !mentioned.contains(name)) {
            out.push_back(e.path());
        }
    }
    std::sort(out.begin(), out.end());
    if (!out.empty()) {
        // Appending marks the reports as part of returning them, so a second call on the same
        // directory finds nothing new. The caller has to log or keep what it gets.
        std::ofstream add(dir / MentionedFile, std::ios::app);
        for (const fs::path& p : out) {
            add << p.filename().string() << "\n";
        }
    }
    return out;
}

void CrashReporter::install(const fs::path& dataDir, std::string version) {
    // Without this, a second install would save its own handlers as the previous ones and leak the
    // first State.
    if (state) {
        uninstall();
    }
    state = new State();
    state->dir = dataDir / "crashes";
    state->version = std::move(version);
    reporting = false;
    // Added before the messages below, so the mention of earlier crashes can itself appear among
    // this run's last log lines.
    engine::Log::addSink(&state->lines);
    for (const fs::path& report : takeUnmentioned(state->dir)) {
        engine::Log::info("an earlier run crashed; its report is {} (please attach it to a bug report)",
                          report.string());
    }
    // The handlers run on their own stack, so a stack overflow is reported too.
    // Symbolising needs room: libdw and the formatting use far more than SIGSTKSZ.
    constexpr std::size_t altSize = 4 * 1024 * 1024;
    state->altStack = std::make_unique<char[]>(altSize);
    stack_t ss{};
    // The alternate stack belongs to the calling thread; other threads run the handler on their
    // ordinary stack.
    ss.ss_sp = state->altStack.get();
    ss.ss_size = altSize;
    ::sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_sigaction = onFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < std::size(FatalSignals); ++i) {
        ::sigaction(FatalSignals[i], &sa, &state->previous[i]);
    }
    state->previousTerminate = std::set_terminate(onTerminate);
}

void CrashReporter::uninstall() {
    if (!state) {
        return;
    }
    // Handlers go back first, because they read state and run on its stack; the sink and the stack
    // are withdrawn next, and only then is the memory freed.
    for (std::size_t i = 0; i < std::size(FatalSignals); ++i) {
        ::sigaction(FatalSignals[i], &state->previous[i], nullptr);
    }
    std::set_terminate(state->previousTerminate);
    engine::Log::removeSink(&state->lines);
    stack_t ss{};
    ss.ss_flags = SS_DISABLE;
    ::sigaltstack(&ss, nullptr);
    delete state;
    state = nullptr;
}

void CrashReporter::setScene(int s) {
    scene = s;
}

void CrashReporter::crashIfAsked() {
    const char* kind = std::getenv("K9_TEST_CRASH");
    // Unset and empty both mean no crash. A value other than the three known ones is logged and
    // otherwise ignored.
    if (!kind || !*kind) {
        return;
    }
    const std::string k = kind;
    engine::Log::info("crashing on purpose (K9_TEST_CRASH={})", k);
    if (k == "segv") {
        // The signal itself rather than a store through null: the sanitizer builds would stop on the
        // undefined store before any signal is raised.
        std::raise(SIGSEGV);
    } else if (k == "abort") {
        std::abort();
    } else if (k == "exception") {
        throw std::runtime_error("a test exception nobody catches");
    }
}

} // namespace app
