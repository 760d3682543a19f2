#pragma once
// Fetches the analytics configuration document once, when the analytics manager starts, and applies
// it; falls back to the built-in "AnalyticsData" document. A plain object, created on first use.
#include "engine/platform/JsonReader.h"
#include "engine/sdk/SdkEvent.h"

#include <memory>
#include <string>
#include <string_view>

namespace game {

class TarvixAnalyticsManager;

class TarvixAnalyticsServerController {
public:
    static constexpr std::string_view TypeName = "TarvixAnalyticsServerController";

    std::string baseURL;
    std::string packagesURL;
    std::string TarvixAnalyticsURL = "TarvixAnalytics/";

    // Raised after a document with analytics enabled has been applied.
    inline static engine::SdkEvent<> onPopulateRezidaDuvParmsCallback;

    static TarvixAnalyticsServerController& Instance();

    void DownloadAllJsonData(TarvixAnalyticsManager& manager);
    void populateTarvixAnalyticsParamsFromFile(std::string_view text, TarvixAnalyticsManager& manager);
    void populateTarvixAnalyticsParamsFromResponse(const engine::JsonDocument& document,
                                                   TarvixAnalyticsManager& manager);
    void PopulateTarvixAnalyticsParamsEmpty(TarvixAnalyticsManager& manager);

    const std::string& lastRequestUrl() const { return lastRequestUrl_; }

private:
    TarvixAnalyticsServerController() = default;
    std::string lastRequestUrl_;
    inline static std::unique_ptr<TarvixAnalyticsServerController> _instance;
    friend struct TarvixAnalyticsServerControllerReset;
};

} // namespace game
