#pragma once
// How a stand-in ad network behaves, from the "sdk" section of settings.json and settable by tests:
//
//   "sdk": {
//     "ads":   { "fill": 1, "loadLatencySeconds": 0.5, "loadFailMessage": "No fill", ... },
//     "video": { "fill": 1, "loadLatencySeconds": 0.5, "placements": [], "defaultPlacement": "video" }
//   }
//
// All durations are real seconds (ads ignore the game's time scale).

#include "engine/core/Serialization.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a full-screen ad does when nobody touches it (headless), and which way a rewarded ad ends.
enum class AdOutcome { Complete, Skip };

std::string_view toString(AdOutcome outcome);

struct AdBehaviour {
    // Chance 0..1 that a load fills; 1 always fills, 0 never.
    double fill = 1.0;
    // Real seconds from a load request to its loaded or failed event, >= 0.
    double loadLatencySeconds = 0.5;
    // The failed-to-load message when a load does not fill.
    std::string loadFailMessage = "No fill";
    // Non-empty: every show fails with this message (failed-to-show / error events).
    std::string showFailMessage;
    // Rewarded and video ads: watched to the end (Complete) or skipped (Skip) when headless.
    AdOutcome outcome = AdOutcome::Complete;
    // Real seconds a full-screen ad stays up headless, and the rewarded countdown in a window, > 0.
    double adSeconds = 2.0;
    // The reward granted by a completed rewarded ad.
    double rewardAmount = 1.0;
    std::string rewardType = "reward";

    // Video network only: placements that exist (empty: any name is a placement), and the placement
    // that the parameterless show plays.
    std::vector<std::string> placements;
    std::string defaultPlacement = "video";

    // Reads one network's object strictly over the defaults; throws LoadError naming `where` and the key.
    static AdBehaviour fromJson(const Json& object, const std::string& where, bool video);
};

} // namespace engine
