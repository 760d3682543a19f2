#pragma once
// The vocabulary of the analytics configuration document.
#include <string>

namespace game {

struct TarvixAnalyticConstants {
    // The built-in default document, a text resource shipped with the application.
    inline static const std::string FILE_PATH_AnalyticData = "AnalyticsData";
    inline static const std::string KEY_AnalyticsEnabled = "AnalyticsEnabled";
    inline static const std::string KEY_DebugMode = "DebugMode";
    inline static const std::string KEY_AnalyticsIDs = "AnalyticsIDs";
    inline static const std::string KEY_Flurry = "Flurry";
    inline static const std::string KEY_FlurryID = "FlurryID";
    inline static const std::string KEY_OneSignalID = "OneSignalID";
};

} // namespace game
