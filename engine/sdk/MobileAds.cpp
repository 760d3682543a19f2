/*
 * Holds the ads entry point and the lookup tables for banner sizes and positions. initialize()
 * writes the flag and the application identifier into state owned by the current SdkRuntime, and
 * the two queries read them back from there.
 */
#include "engine/sdk/MobileAds.h"

#include "engine/core/Log.h"
#include "engine/sdk/SdkRuntime.h"

namespace engine {

AdSizeDp dimensions(AdSize size) {
    switch (size) {
    case AdSize::Banner: return {320, 50};
    case AdSize::MediumRectangle: return {300, 250};
    case AdSize::IABBanner: return {468, 60};
    case AdSize::Leaderboard: return {728, 90};
    case AdSize::SmartBanner: return {0, 50};
    }
    // Reached only by a value outside the enum, such as one cast from an integer; it then gets the
    // size of a plain banner.
    return {320, 50};
}

std::string_view toString(AdSize size) {
    switch (size) {
    case AdSize::Banner: return "Banner";
    case AdSize::MediumRectangle: return "MediumRectangle";
    case AdSize::IABBanner: return "IABBanner";
    case AdSize::Leaderboard: return "Leaderboard";
    case AdSize::SmartBanner: return "SmartBanner";
    }
    return "?";
}

std::string_view toString(AdPosition position) {
    switch (position) {
    case AdPosition::Top: return "Top";
    case AdPosition::Bottom: return "Bottom";
    case AdPosition::TopLeft: return "TopLeft";
    case AdPosition::TopRight: return "TopRight";
    case AdPosition::BottomLeft: return "BottomLeft";
    case AdPosition::BottomRight: return "BottomRight";
    case AdPosition::Center: return "Center";
    }
    return "?";
}

void MobileAds::initialize(std::string_view appId, std::function<void()> onComplete) {
    SdkRuntime* runtime = SdkRuntime::current();
    if (!runtime) {
        Log::error("ads sdk: not available (no SDK runtime installed)");
        return;
    }
    if (appId.empty()) {
        Log::error("ads sdk: initialize needs an application identifier");
        return;
    }
    auto& state = runtime->adsState();
    // A repeated call keeps the first identifier but still goes on to queue its own onComplete.
    if (state.initialized) {
        Log::warning("ads sdk: already initialized with {}", state.appId);
    } else {
        state.initialized = true;
        state.appId = std::string(appId);
    }
    if (onComplete) {
        // A delay of 0 still goes through the runtime's timer list, so the callback never runs
        // inside initialize(). When called from a timer, it waits for the next pump(), as the due
        // timers were already picked.
        runtime->after(0, std::move(onComplete));
    }
}

bool MobileAds::isInitialized() {
    SdkRuntime* runtime = SdkRuntime::current();
    return runtime && runtime->adsState().initialized;
}

std::string MobileAds::appId() {
    SdkRuntime* runtime = SdkRuntime::current();
    // Gives a copy, which is empty without a runtime.
    return runtime ? runtime->adsState().appId : std::string{};
}

} // namespace engine
