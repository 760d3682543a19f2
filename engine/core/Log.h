#pragma once
// The engine log: three levels, any number of sinks. Game diagnostics and engine errors go here.
// Without sinks of its own the log writes to stderr with a timestamp; a CaptureSink collects records
// for tests and, while it lives, keeps stderr quiet unless asked to pass records through.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view toString(LogLevel level);

struct LogRecord {
    LogLevel level;
    std::string message;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogRecord& record) = 0;
};

class Log {
public:
    template <class... Args>
    static void info(fmt::format_string<Args...> format, Args&&... args) {
        write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void warning(fmt::format_string<Args...> format, Args&&... args) {
        write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void error(fmt::format_string<Args...> format, Args&&... args) {
        write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
    }

    static void write(LogLevel level, std::string message);

    // Records below this level are dropped before reaching any sink (default: Info).
    static void setMinimumLevel(LogLevel level);

    // Sinks are not owned; a sink removes itself before it dies.
    static void addSink(LogSink* sink);
    static void removeSink(LogSink* sink);
    // While positive, the stderr sink is silent (capturing sinks raise it).
    static void muteStderr(bool mute);
};

// A broken invariant of the engine itself: logged as an error, then the process aborts.
[[noreturn]] void fatal(const std::string& message);

// Writes "HH:MM:SS.mmm level: message" to stderr.
class StderrSink final : public LogSink {
public:
    void write(const LogRecord& record) override;
};

// Collects every record while alive. Used by tests to check diagnostics.
class CaptureSink final : public LogSink {
public:
    explicit CaptureSink(bool passThroughToStderr = false);
    ~CaptureSink() override;
    CaptureSink(const CaptureSink&) = delete;
    CaptureSink& operator=(const CaptureSink&) = delete;

    void write(const LogRecord& record) override;

    const std::vector<LogRecord>& records() const { return records_; }
    // Number of records of this level whose message contains the text (empty text: all of that level).
    int count(LogLevel level, std::string_view text = {}) const;
    bool contains(std::string_view text) const;
    void clear() { records_.clear(); }
    // All messages joined by newlines, for assertion output.
    std::string text() const;

private:
    std::vector<LogRecord> records_;
    bool passThrough_;
};

} // namespace engine
