/*
 * Fetches the analytics configuration and writes it into the manager it is given. A downloaded
 * document and the built-in text meet in the same populate method, which fills the flags and
 * identifiers and then raises the callback that the manager answers by setting up Flurry. The
 * controller is a plain object, created on first use and kept in a static pointer.
 */
#include "game/analytics/TarvixAnalyticsServerController.h"

#include "game/ads/ConfigDocumentFetch.h"
#include "game/ads/TarvixLogsManager.h"
#include "game/analytics/TarvixAnalyticConstants.h"
#include "game/analytics/TarvixAnalyticsManager.h"

#include "engine/core/StaticState.h"

namespace game {

using C = TarvixAnalyticConstants;

struct TarvixAnalyticsServerControllerReset {
    // Clears the subscribers along with the controller, since the callback list is static and does
    // not go with the object.
    static void run() {
        TarvixAnalyticsServerController::_instance.reset();
        TarvixAnalyticsServerController::onPopulateRezidaDuvParmsCallback.clear();
    }
};

namespace {

const engine::StaticState::Registration reset{"TarvixAnalyticsServerController",
                                              [] { TarvixAnalyticsServerControllerReset::run(); }};

void log(std::string_view text) {
    TarvixLogsManager::DebugLog(TarvixAnalyticsServerController::TypeName, text);
}
void logError(std::string_view text) {
    TarvixLogsManager::DebugLogError(TarvixAnalyticsServerController::TypeName, text);
}

} // namespace

TarvixAnalyticsServerController& TarvixAnalyticsServerController::Instance() {
    if (!_instance) {
        _instance.reset(new TarvixAnalyticsServerController());
    }
    return *_instance;
}

void TarvixAnalyticsServerController::DownloadAllJsonData(TarvixAnalyticsManager& manager) {
    // The two callables lead back to the manager: one performs the request, the other loads the
    // built-in document. That fallback populates the manager by itself, so an empty result needs
    // no further work here.
    const std::optional<engine::JsonDocument> document = fetchConfigDocument(
        {TypeName, TarvixAnalyticsURL, "Dear Developer Select Domain Name", "AllJsonData: "},
        {baseURL, packagesURL, lastRequestUrl_}, manager,
        [&manager](const std::string& url) { return manager.GetAdsJson(url); },
        [&manager] { manager.ReadJsonAdsDataFromFile(); });
    if (document) {
        populateTarvixAnalyticsParamsFromResponse(*document, manager);
    }
}

void TarvixAnalyticsServerController::populateTarvixAnalyticsParamsFromFile(std::string_view text,
                                                                            TarvixAnalyticsManager& manager) {
    const std::optional<engine::JsonDocument> document = engine::JsonDocument::parse(text);
    // Text that cannot be parsed switches analytics off and raises no callback, so Flurry is not
    // set up.
    if (!document) {
        PopulateTarvixAnalyticsParamsEmpty(manager);
        return;
    }
    populateTarvixAnalyticsParamsFromResponse(*document, manager);
}

void TarvixAnalyticsServerController::populateTarvixAnalyticsParamsFromResponse(
    const engine::JsonDocument& document, TarvixAnalyticsManager& manager) {
    const engine::JsonValue root = document.root();
    if (!root[C::KEY_AnalyticsEnabled].asBool()) {
        log("Analytics are Disabled From Server Side");
        return;
    }
    manager._AnalyticsEnabled = true;
    log("Analytics are enabled From Server Side");
    // An absent key keeps the debug flag the manager already has, such as the one from scene data.
    if (root.has(C::KEY_DebugMode)) {
        manager._DebugMode = root[C::KEY_DebugMode].asBool();
    }
    const engine::JsonValue ids = root[C::KEY_AnalyticsIDs];
    if (ids.present()) {
        // Filled apart and then moved in whole, so no identifier from an earlier document
        // survives.
        TarvixAdAnalyticsIDS r;
        r._FlurryID = ids[C::KEY_FlurryID].asString();
        r._OneSignalID = ids[C::KEY_OneSignalID].asString();
        manager._adAnalyticsIDS = std::move(r);
    } else {
        logError("Error in json response format");
        // Analytics stay enabled without identifiers: Flurry is then skipped, while Firebase still
        // receives events.
        manager._adAnalyticsIDS = TarvixAdAnalyticsIDS{};
    }
    // Must come last, because the manager's handler reads the enabled flag, the debug flag and the
    // Flurry identifier set above.
    onPopulateRezidaDuvParmsCallback.raise();
}

void TarvixAnalyticsServerController::PopulateTarvixAnalyticsParamsEmpty(TarvixAnalyticsManager& manager) {
    manager._AnalyticsEnabled = false;
    manager._DebugMode = false;
    // An empty text counts as missing, just like an absent one.
    manager._adAnalyticsIDS._FlurryID = std::string();
    manager._adAnalyticsIDS._OneSignalID = std::string();
}

} // namespace game
