#pragma once
// The one component through which the game records named events. Each accepted event goes to both
// analytics services, but only while the analytics configuration (fetched once at start) enables
// analytics; events before that are dropped, not queued. Its object survives scene loads.
#include "game/analytics/TarvixAdAnalyticsIDS.h"
#include "game/analytics/TarvixAnalyticsEvent.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/HttpClient.h"

#include <functional>
#include <string>
#include <string_view>

namespace game {

class TarvixAnalyticsManager : public engine::Component {
public:
    bool isFromAwake = false;
    // Scene data gives the initial values; the configuration overwrites them.
    bool _AnalyticsEnabled = false;
    bool _DebugMode = false;
    TarvixAdAnalyticsIDS _adAnalyticsIDS;

    template <class D>
    static void describe(D& d) {
        d.field("_AnalyticsEnabled", &TarvixAnalyticsManager::_AnalyticsEnabled);
        d.field("_DebugMode", &TarvixAnalyticsManager::_DebugMode);
        d.method("LogEvent", static_cast<void (TarvixAnalyticsManager::*)(std::string)>(
                                 &TarvixAnalyticsManager::LogEventByName));
    }

    // Sees every event name given to LogEvent, before any check. For tests of the callers.
    inline static std::function<void(std::string_view eventName)> eventObserver;

    // The registered manager; when none is registered the loaded scenes are searched for one, which is
    // registered and survives scene loads. Null when there is none.
    static TarvixAnalyticsManager* Instance();
    // Logs through Instance() when there is one; otherwise does nothing. The form game code uses.
    static void Log(std::string_view EventName);

    void LogEvent(std::string_view EventName);
    void LogEvent(TarvixAnalyticsEvent event);
    void LogEvent(TarvixAnalyticsEvent event, long long number);

    bool ShouldProceedForAnalytics();
    bool ShouldProceedForFlurry();
    void IntializeFlurry();

    engine::HttpResponse GetAdsJson(const std::string& url);
    void ReadJsonAdsDataFromFile();

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;
    void onApplicationQuit() override;
    void onDestroy() override;

private:
    void LogEventByName(std::string EventName) { LogEvent(EventName); }
    void TarvixAnalyticsServerController_onPopulateRezidaDuvParmsCallback();
    void log(std::string_view text);
    void logError(std::string_view text);

    bool listening_ = false;
    inline static engine::Ref<TarvixAnalyticsManager> _instance;
};

} // namespace game
