/*
 * Passes a named event to the current SdkRuntime under the Firebase service, or logs an error and
 * drops it without a runtime.
 */
#include "engine/sdk/FirebaseAnalytics.h"

#include "engine/core/Log.h"
#include "engine/sdk/SdkRuntime.h"

namespace engine {

void FirebaseAnalytics::logEvent(std::string_view eventName) {
    SdkRuntime* runtime = SdkRuntime::current();
    if (!runtime) {
        Log::error("firebase: not available (no SDK runtime installed)");
        return;
    }
    runtime->recordAnalytics(AnalyticsService::Firebase, eventName);
}

} // namespace engine
