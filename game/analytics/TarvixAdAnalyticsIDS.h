#pragma once
// The analytics services' identifiers, from the configuration document only. Missing: absent or empty.
#include <optional>
#include <string>

namespace game {

struct TarvixAdAnalyticsIDS {
    // The first service's API key.
    std::optional<std::string> _FlurryID;
    // Stored, used by nothing else.
    std::optional<std::string> _OneSignalID;

    static bool missing(const std::optional<std::string>& id) { return !id || id->empty(); }
};

} // namespace game
