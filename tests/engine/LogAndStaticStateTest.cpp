// The log's sinks and levels, and the reset of the game's static state between tests.

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

#include <gtest/gtest.h>

namespace {

struct Counters {
    static inline int opened = 0;
    static inline std::string lastLevel = "none";
};

// A namespace-scope object registers its reset during static initialization, so the lambda is in
// place before main starts any test. The values it writes repeat the member initialisers and have
// to match them for a reset to equal a fresh start.
const engine::StaticState::Registration counterReset{"Counters", [] {
                                                         Counters::opened = 0;
                                                         Counters::lastLevel = "none";
                                                     }};

TEST(StaticState, ResetAllRestoresEveryRegisteredStatic) {
    Counters::opened = 5;
    Counters::lastLevel = "level 3";
    engine::StaticState::resetAll();
    EXPECT_EQ(Counters::opened, 0);
    EXPECT_EQ(Counters::lastLevel, "none");
}

TEST(StaticState, RegisteringANameAgainReplacesItsReset) {
    // Counters is registered already, so the count is compared with its earlier value.
    const int before = engine::StaticState::count();
    int calls = 0;
    engine::StaticState::add("Replaced", [&] { calls += 1; });
    engine::StaticState::add("Replaced", [&] { calls += 10; });
    EXPECT_EQ(engine::StaticState::count(), before + 1);
    engine::StaticState::resetAll();
    EXPECT_EQ(calls, 10);
    // The registry outlives this test, while the stored lambda refers to the local calls. A
    // capture-free entry replaces it, so a later resetAll does not write to a dead variable.
    engine::StaticState::add("Replaced", [] {});
}

TEST(Log, CaptureSinkCollectsByLevelAndNestedSinksBothSee) {
    engine::CaptureSink outer;
    {
        engine::CaptureSink inner;
        engine::Log::info("coins {}", 350);
        engine::Log::warning("low fuel");
        engine::Log::error("failed");
        EXPECT_EQ(inner.count(engine::LogLevel::Info, "coins 350"), 1);
        EXPECT_EQ(inner.count(engine::LogLevel::Error), 1);
        EXPECT_EQ(inner.count(engine::LogLevel::Warning, "failed"), 0);
    }
    engine::Log::error("after");
    // Three records from the inner scope plus "after" make four.
    EXPECT_EQ(outer.records().size(), 4u);
    EXPECT_TRUE(outer.contains("after"));
}

TEST(Log, MinimumLevelDropsLowerRecords) {
    engine::CaptureSink log;
    engine::Log::setMinimumLevel(engine::LogLevel::Warning);
    engine::Log::info("hidden");
    engine::Log::warning("shown");
    // The level is static and would otherwise carry over into later tests.
    engine::Log::setMinimumLevel(engine::LogLevel::Info);
    EXPECT_FALSE(log.contains("hidden"));
    EXPECT_TRUE(log.contains("shown"));
}

} // namespace
