/*
 * Filters records by level and passes the rest first to a built-in stderr sink, then to the
 * registered sinks in the order they were added. The functions share one process-wide state
 * without a lock, so concurrent calls from several threads need outside locking. A CaptureSink
 * registers itself when built and unregisters when destroyed; its mute is counted, so captures can
 * nest.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace engine {

namespace {

struct LogState {
    std::vector<LogSink*> sinks;
    StderrSink stderrSink;
    int stderrMutes = 0;
    LogLevel minimum = LogLevel::Info;
};

// Built on first use, so the constructor of another static object can log whatever the
// initialisation order.
LogState& state() {
    static LogState s;
    return s;
}

} // namespace

std::string_view toString(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string message) {
    LogState& s = state();
    // Relies on the order the levels are declared in: with a minimum of Warning, Info returns here
    // while Warning and Error go on.
    if (level < s.minimum) {
        return;
    }
    LogRecord record{level, std::move(message)};
    if (s.stderrMutes == 0) {
        s.stderrSink.write(record);
    }
    // A sink may remove itself while writing; iterate over a copy.
    const std::vector<LogSink*> sinks = s.sinks;
    for (LogSink* sink : sinks) {
        sink->write(record);
    }
}

void Log::setMinimumLevel(LogLevel level) {
    state().minimum = level;
}

void Log::addSink(LogSink* sink) {
    state().sinks.push_back(sink);
}

void Log::removeSink(LogSink* sink) {
    // Erases each equal entry, so a sink added twice is gone after one call; an unknown pointer
    // changes nothing.
    std::erase(state().sinks, sink);
}

void Log::muteStderr(bool mute) {
    // A count, not a flag: two nested captures take it from 0 to 2, and stderr resumes only when
    // both have ended.
    state().stderrMutes += mute ? 1 : -1;
}

void fatal(const std::string& message) {
    Log::error("fatal: {}", message);
    std::abort();
}

void StderrSink::write(const LogRecord& record) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The remainder is the part within the current second: 12345 ms gives 345.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    fmt::print(stderr, "{:02}:{:02}:{:02}.{:03} {}: {}\n", local.tm_hour, local.tm_min, local.tm_sec, millis,
               toString(record.level), record.message);
}

CaptureSink::CaptureSink(bool passThroughToStderr) : passThrough_(passThroughToStderr) {
    Log::addSink(this);
    if (!passThrough_) {
        Log::muteStderr(true);
    }
}

CaptureSink::~CaptureSink() {
    Log::removeSink(this);
    if (!passThrough_) {
        Log::muteStderr(false);
    }
}

void CaptureSink::write(const LogRecord& record) {
    records_.push_back(record);
}

int CaptureSink::count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const LogRecord& r) {
        return r.level == level && r.message.find(text) != std::string::npos;
    }));
}

bool CaptureSink::contains(std::string_view text) const {
    // Empty text is found in any message, so it asks whether there are records at all.
    return std::any_of(records_.begin(), records_.end(),
                       [&](const LogRecord& r) { return r.message.find(text) != std::string::npos; });
}

std::string CaptureSink::text() const {
    std::string out;
    for (const LogRecord& r : records_) {
        out += toString(r.level);
        out += ": ";
        out += r.message;
        out += '\n';
    }
    return out;
}

} // namespace engine
