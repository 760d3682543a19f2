#pragma once
// Stand-in for the first analytics service: built once with an API key through its builder, then logs
// events by name. Each accepted event is appended as one JSON line to analytics-flurry.jsonl in the
// player's data folder:
//   {"service":"flurry","event":"Level_Play","time":"2026-12-22T21:40:00.123Z","frame":120}
// The API key is never written anywhere. Events logged before build() are dropped with a warning.

#include <string>
#include <string_view>

namespace engine {

class FlurryAgent {
public:
    // Log levels of the service (2 is verbose).
    static constexpr int LogVerbose = 2;

    class Builder {
    public:
        Builder& withCaptureUncaughtExceptions(bool on);
        Builder& withLogEnabled(bool on);
        Builder& withLogLevel(int level);
        // Starts the agent; an empty key is refused with an error line. A second build keeps the first.
        void build(std::string_view apiKey);

    private:
        bool crashReporting_ = false;
        bool logEnabled_ = false;
        int logLevel_ = 0;
    };

    static bool isInitialized();
    static bool crashReporting();
    static bool logEnabled();
    static int logLevel();
    static void logEvent(std::string_view eventName);
};

} // namespace engine
