// Arbitrary bytes as an analytics configuration document: parsed, applied, and one event logged.
#include "fuzz/FuzzSdk.h"

#include "game/analytics/TarvixAnalyticsServerController.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The managers outlive one input, so this document is applied on top of whatever earlier
    // inputs left set.
    fuzzsdk::World& w = fuzzsdk::world();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::TarvixAnalyticsManager& a = *w.analytics;
    game::TarvixAnalyticsServerController::Instance().populateTarvixAnalyticsParamsFromFile(text, a);
    a.LogEvent("Level_Play");
    // Cast before subtracting, so short inputs give negative values: size 0 logs -3 instead of
    // wrapping around.
    a.LogEvent(game::TarvixAnalyticsEvent::LevelComplete, static_cast<long long>(size) - 3);
    w.engine->step(0.02);
    return 0;
}
