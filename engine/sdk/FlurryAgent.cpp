/*
 * Collects start options in a Builder and copies them into the agent state held by the current
 * SdkRuntime when build() runs. The static queries read that shared state, so each Builder is
 * finished with after its build. logEvent() needs a successful build first and then hands the
 * event to the runtime, which records it.
 */
#include "engine/sdk/FlurryAgent.h"

#include "engine/core/Log.h"
#include "engine/sdk/SdkRuntime.h"

namespace engine {

FlurryAgent::Builder& FlurryAgent::Builder::withCaptureUncaughtExceptions(bool on) {
    crashReporting_ = on;
    return *this;
}

FlurryAgent::Builder& FlurryAgent::Builder::withLogEnabled(bool on) {
    logEnabled_ = on;
    return *this;
}

FlurryAgent::Builder& FlurryAgent::Builder::withLogLevel(int level) {
    logLevel_ = level;
    return *this;
}

void FlurryAgent::Builder::build(std::string_view apiKey) {
    SdkRuntime* runtime = SdkRuntime::current();
    if (!runtime) {
        Log::error("flurry: not available (no SDK runtime installed)");
        return;
    }
    // The key is only tested for being empty; it is neither stored nor logged.
    if (apiKey.empty()) {
        Log::error("flurry: build needs an API key");
        return;
    }
    auto& state = runtime->flurryState();
    // Returning before the copies below means that the options of a second builder are ignored as
    // a whole.
    if (state.initialized) {
        return; // the agent starts once per process
    }
    state.initialized = true;
    state.crashReporting = crashReporting_;
    state.logEnabled = logEnabled_;
    state.logLevel = logLevel_;
    if (state.logEnabled) {
        Log::info("flurry: agent started (crash reporting {}, log level {})", crashReporting_ ? "on" : "off",
                  logLevel_);
    }
}

// Without a runtime the queries answer as an agent that never started: false here and for the two
// flags, 0 for the log level.
bool FlurryAgent::isInitialized() {
    SdkRuntime* runtime = SdkRuntime::current();
    return runtime && runtime->flurryState().initialized;
}

bool FlurryAgent::crashReporting() {
    SdkRuntime* runtime = SdkRuntime::current();
    return runtime && runtime->flurryState().crashReporting;
}

bool FlurryAgent::logEnabled() {
    SdkRuntime* runtime = SdkRuntime::current();
    return runtime && runtime->flurryState().logEnabled;
}

int FlurryAgent::logLevel() {
    SdkRuntime* runtime = SdkRuntime::current();
    return runtime ? runtime->flurryState().logLevel : 0;
}

void FlurryAgent::logEvent(std::string_view eventName) {
    SdkRuntime* runtime = SdkRuntime::current();
    if (!runtime) {
        Log::error("flurry: not available (no SDK runtime installed)");
        return;
    }
    const auto& state = runtime->flurryState();
    if (!state.initialized) {
        Log::warning("flurry: event \"{}\" dropped: the agent is not built yet", eventName);
        return;
    }
    // This option governs only the log line; the event is recorded either way.
    if (state.logEnabled) {
        Log::info("flurry: logEvent \"{}\"", eventName);
    }
    runtime->recordAnalytics(AnalyticsService::Flurry, eventName);
}

} // namespace engine
