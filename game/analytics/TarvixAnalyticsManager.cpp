/*
 * Takes event names from the game and passes them to Flurry and Firebase once the configuration
 * allows it. At start the manager has the server controller fetch the document, which writes the
 * flags and identifiers straight into the manager's public fields and then raises a callback that
 * sets up Flurry. Every form of LogEvent ends in the one taking a text, where all the checks are
 * made.
 */
#include "game/analytics/TarvixAnalyticsManager.h"

#include "game/ads/AdsEnums.h"
#include "game/ads/ConfigDocumentFetch.h"
#include "game/ads/TarvixAllPluginsDonotDestroy.h"
#include "game/ads/TarvixLogsManager.h"
#include "game/ads/TarvixUtils.h"
#include "game/analytics/TarvixAnalyticConstants.h"
#include "game/analytics/TarvixAnalyticsServerController.h"

#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"
#include "engine/sdk/FirebaseAnalytics.h"
#include "engine/sdk/FlurryAgent.h"

#include <climits>
#include <cstdlib>

namespace game {
namespace {

// The observer is static and would otherwise outlive the test or run that set it.
const engine::StaticState::Registration reset{"TarvixAnalyticsManager",
                                              [] { TarvixAnalyticsManager::eventObserver = nullptr; }};

} // namespace

TarvixAnalyticsManager* TarvixAnalyticsManager::Instance() {
    // The search runs only while nothing is registered and an engine exists; without an engine the
    // result is null and Log does nothing.
    if (!_instance && engine::Engine::currentOrNull()) {
        if (TarvixAnalyticsManager* found = engine::findObjectOfType<TarvixAnalyticsManager>()) {
            _instance = found;
            engine::dontDestroyOnLoad(*found);
        }
    }
    return _instance.get();
}

void TarvixAnalyticsManager::Log(std::string_view EventName) {
    if (TarvixAnalyticsManager* manager = Instance()) {
        manager->LogEvent(EventName);
    }
}

void TarvixAnalyticsManager::log(std::string_view text) {
    TarvixLogsManager::DebugLog(*this, text);
}

void TarvixAnalyticsManager::logError(std::string_view text) {
    TarvixLogsManager::DebugLogError(*this, text);
}

void TarvixAnalyticsManager::awake() {
    // The latest manager to awake takes over the registration, unlike adsController, where the
    // first one stays.
    _instance = this;
    engine::dontDestroyOnLoad(*this);
    isFromAwake = true;
}

void TarvixAnalyticsManager::onEnable() {
    // The flag keeps the manager subscribed at most once, so one raise sets up Flurry once.
    if (!listening_) {
        TarvixAnalyticsServerController::onPopulateRezidaDuvParmsCallback.add(
            [this] { TarvixAnalyticsServerController_onPopulateRezidaDuvParmsCallback(); }, this);
        listening_ = true;
    }
}

void TarvixAnalyticsManager::onDisable() {
    if (listening_) {
        TarvixAnalyticsServerController::onPopulateRezidaDuvParmsCallback.removeOne(this);
        listening_ = false;
    }
}

void TarvixAnalyticsManager::onDestroy() {
    // The callback captures this manager, so it must be removed before the object goes.
    onDisable();
    // Another manager may have registered since; its registration must stay.
    if (_instance.get() == this) {
        _instance.reset();
    }
}

void TarvixAnalyticsManager::start() {
    // Comes before the events because LogEvent drops them while analytics are disabled, and the
    // fetched document is what can enable them.
    TarvixAnalyticsServerController::Instance().DownloadAllJsonData(*this);
    LogEvent(getStringFromEventType(TarvixAnalyticsEvent::GameLaunch, 0) + "_" +
             TarvixUtils::packageIdentifier());
    LogEvent(getStringFromEventType(TarvixAnalyticsEvent::VersionNo, 0) + "_" + TarvixUtils::versionText());
    LogEvent(getStringFromEventType(TarvixAnalyticsEvent::DomainName, 0) + "_" +
             toString(TarvixAllPluginsDonotDestroy::domain()));
}

void TarvixAnalyticsManager::onApplicationQuit() {
    LogEvent("OnApplicationQuit");
}

void TarvixAnalyticsManager::TarvixAnalyticsServerController_onPopulateRezidaDuvParmsCallback() {
    if (_AnalyticsEnabled) {
        IntializeFlurry();
    }
}

engine::HttpResponse TarvixAnalyticsManager::GetAdsJson(const std::string& url) {
    return getConfigDocument(url);
}

void TarvixAnalyticsManager::ReadJsonAdsDataFromFile() {
    // Fallback when the download gives nothing usable: the built-in text goes through the same
    // parsing. Without a text the fields keep their values.
    if (const std::optional<std::string> text =
            readBuiltInConfigDocument(*this, TarvixAnalyticConstants::FILE_PATH_AnalyticData,
                                      "ReadJsonAdsDataFromFile() Analytics Json Data Not Found", true)) {
        TarvixAnalyticsServerController::Instance().populateTarvixAnalyticsParamsFromFile(*text, *this);
    }
}

bool TarvixAnalyticsManager::ShouldProceedForAnalytics() {
    if (_AnalyticsEnabled) {
        return true;
    }
    log("Analytics are disabled From Server");
    return false;
}

bool TarvixAnalyticsManager::ShouldProceedForFlurry() {
    // Checked first so that disabled analytics are reported as such and not as a missing
    // identifier.
    if (!ShouldProceedForAnalytics()) {
        return false;
    }
    if (TarvixAdAnalyticsIDS::missing(_adAnalyticsIDS._FlurryID)) {
        log("Flurry Id empty");
        return false;
    }
    return true;
}

void TarvixAnalyticsManager::IntializeFlurry() {
    if (TarvixAdAnalyticsIDS::missing(_adAnalyticsIDS._FlurryID)) {
        log("Flurry Id empty");
        return;
    }
    // The debug flag and the identifier are read at this moment; later changes to the fields do
    // not reach the agent unless it is built again.
    engine::FlurryAgent::Builder()
        .withCaptureUncaughtExceptions(true)
        .withLogEnabled(_DebugMode)
        .withLogLevel(engine::FlurryAgent::LogVerbose)
        .build(*_adAnalyticsIDS._FlurryID);
}

void TarvixAnalyticsManager::LogEvent(std::string_view EventName) {
    if (eventObserver) {
        eventObserver(EventName);
    }
    // A manager found by the search in Instance() can get here before its own awake has run; such
    // events are reported and dropped.
    if (!isFromAwake) {
        logError("LOAD SPLASH SCREEN ANALYTICS NOT WORKING...");
        return;
    }
    if (!ShouldProceedForAnalytics()) {
        return;
    }
    if (_DebugMode) {
        log("TarvixAnalytics EVENT: " + std::string(EventName));
    }
    // A missing Flurry identifier holds back only Flurry; Firebase still gets the event.
    if (ShouldProceedForFlurry()) {
        engine::FlurryAgent::logEvent(EventName);
    }
    engine::FirebaseAnalytics::logEvent(EventName);
}

void TarvixAnalyticsManager::LogEvent(TarvixAnalyticsEvent event) {
    LogEvent(getStringFromEventType(event, 0));
}

void TarvixAnalyticsManager::LogEvent(TarvixAnalyticsEvent event, long long number) {
    // Absolute value; the most negative number has none, so it keeps its magnitude as written.
    const long long n = number == LLONG_MIN ? number : std::llabs(number);
    // A number of -3 is passed on as 3, so LevelPlay gives "level_3_play".
    LogEvent(getStringFromEventType(event, n));
}

} // namespace game
