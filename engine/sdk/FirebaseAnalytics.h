#pragma once
// Stand-in for the second analytics service: logs events by name, no setup needed. Each event is
// appended as one JSON line to analytics-firebase.jsonl in the player's data folder:
//   {"service":"firebase","event":"Level_Play","time":"2026-12-22T21:40:00.123Z","frame":120}

#include <string_view>

namespace engine {

class FirebaseAnalytics {
public:
    static void logEvent(std::string_view eventName);
};

} // namespace engine
