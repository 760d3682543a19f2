/*
 * Turns the ad configuration document into the settings of a RezidaDuvManager. DownloadAdsData
 * obtains the document through fetchConfigDocument, and populateRezidaDuvParamsFromFile parses
 * text it is given; both end in populateRezidaDuvParamsFromResponse, which writes the manager's
 * fields and then raises the configuration event. When ads are disabled or the text does not
 * parse, the empty configuration is applied instead. The single instance and the event's handlers
 * are static state, dropped together by the registered reset.
 */
#include "game/ads/AdMediationServerController.h"

#include "game/ads/ConfigDocumentFetch.h"
#include "game/ads/RezidaDuvManager.h"
#include "game/ads/TarvixConstants.h"
#include "game/ads/TarvixLogsManager.h"
#include "game/ads/TarvixUtils.h"

#include "engine/core/StaticState.h"

namespace game {

using C = TarvixConstants;

// Defined outside the unnamed namespace because the header befriends this exact name, which opens
// the private _instance to it. Resetting destroys the controller, so a reference kept from
// Instance() must not be used afterwards.
struct AdMediationServerControllerReset {
    static void run() {
        AdMediationServerController::_instance.reset();
        AdMediationServerController::onPopulateRezidaDuvParmsCallback.clear();
    }
};

namespace {

const engine::StaticState::Registration reset{"AdMediationServerController",
                                              [] { AdMediationServerControllerReset::run(); }};

void log(std::string_view text) {
    TarvixLogsManager::DebugLog(AdMediationServerController::TypeName, text);
}
void logError(std::string_view text) {
    TarvixLogsManager::DebugLogError(AdMediationServerController::TypeName, text);
}

// Keeps the order and any duplicates of the list. A list holding a string and a number gives two
// entries, the second converted from nullopt.
std::vector<AdNetworkName> networks(const engine::JsonValue& list) {
    std::vector<AdNetworkName> out;
    // Every element converts, so a non-string entry becomes NONE rather than vanishing.
    for (const engine::JsonValue& e : list.elements()) {
        // The string needs a local of its own because the view passed on the next line points into
        // it.
        const std::optional<std::string> name = e.asString();
        out.push_back(TarvixUtils::GetNetworkNameEnumFromString(name ? std::optional<std::string_view>(*name)
                                                                     : std::nullopt));
    }
    return out;
}

// The result points into s, so it must not outlive it. fillBanner passes temporaries, which last
// until the conversion call has returned; storing the view in a variable there would leave it
// dangling.
std::optional<std::string_view> view(const std::optional<std::string>& s) {
    return s ? std::optional<std::string_view>(*s) : std::nullopt;
}

void fillBanner(TarvixBannerMediation& into, const engine::JsonValue& from) {
    into._isEnabled = from[C::KEY_Enabled].asBool();
    into._position = TarvixUtils::GetBannerPositionEnumFromString(view(from[C::KEY_Position].asString()));
    into._size = TarvixUtils::GetBannerSizeEnumFromString(view(from[C::KEY_Size].asString()));
    into._adNetworkName = networks(from[C::KEY_Network]);
}

// Each member of the object becomes one record: the key names the placement and the value's
// network list says which networks serve it.
std::vector<PlaceHolder> placeholders(const engine::JsonValue& from) {
    std::vector<PlaceHolder> out;
    for (const auto& [key, value] : from.members()) {
        PlaceHolder p;
        p._placeholderName = TarvixUtils::GetPlaceholderNameEnumFromString(key);
        p._adNetworkName = networks(value[C::KEY_Network]);
        out.push_back(std::move(p));
    }
    return out;
}

} // namespace

// Uses new because std::make_unique could not reach the private constructor.
AdMediationServerController& AdMediationServerController::Instance() {
    if (!_instance) {
        _instance.reset(new AdMediationServerController());
    }
    return *_instance;
}

// An empty result means there is nothing left to apply here: where the built-in document is
// wanted, fetchConfigDocument has already run the second lambda. The lambdas hold the manager by
// reference and are meant for use during this call only.
void AdMediationServerController::DownloadAdsData(RezidaDuvManager& manager) {
    const std::optional<engine::JsonDocument> document = fetchConfigDocument(
        {TypeName, AdsMediationURL, "Dear Developer Select Domain Name For Cross Promotion", "AllDataJson: "},
        {baseURL, packagesURL, lastRequestUrl_}, manager,
        [&manager](const std::string& url) { return manager.GetAdsJson(url); },
        [&manager] { manager.ReadJsonAdsDataFromFile(); });
    if (document) {
        populateRezidaDuvParamsFromResponse(*document, manager);
    }
}

// Text that does not parse clears the manager, unlike a malformed server reply in DownloadAdsData,
// which leaves it as it was.
void AdMediationServerController::populateRezidaDuvParamsFromFile(std::string_view text,
                                                                  RezidaDuvManager& manager) {
    const std::optional<engine::JsonDocument> document = engine::JsonDocument::parse(text);
    if (!document) {
        populateRezidaDuvParamsEmpty(manager);
        return;
    }
    populateRezidaDuvParamsFromResponse(*document, manager);
}

// Applies the members in a fixed order: logging first, so that the later messages follow the new
// setting, then the ads switch, test mode, identifiers and ad records.
void AdMediationServerController::populateRezidaDuvParamsFromResponse(const engine::JsonDocument& document,
                                                                      RezidaDuvManager& manager) {
    const engine::JsonValue root = document.root();
    if (root[C::KEY_TarvixLogs].asBool()) {
        manager._TarvixLogs = true;
        log("TarvixLogs are enabled From Server Side");
    } else {
        // Written while the previous setting still holds.
        log("TarvixLogs are Disabled From Server Side");
        manager._TarvixLogs = false;
    }

    // Nothing after this switch is read when ads are off, so identifiers and ad records in such a
    // document have no effect.
    if (!root[C::KEY_AllEnabled].asBool()) {
        log("Ads are Disabled From Server Side");
        populateRezidaDuvParamsEmpty(manager);
        return;
    }
    manager._AllEnabled = true;
    log("Ads are enabled From Server Side");
    // A document without this member leaves the manager's current test mode alone, whereas one
    // that has it overrides the mode either way.
    if (root.has(C::KEY_TestMode)) {
        manager._TestMode = root[C::KEY_TestMode].asBool();
    }

    const engine::JsonValue ids = root[C::KEY_AdIDs];
    if (ids.present()) {
        // Filling a fresh record and moving it in replaces the identifiers as a set, so none from
        // an earlier document lingers.
        TarvixAdNetworkIDS r;
        r._admobAppID = ids[C::KEY_AdmobAppID].asString();
        r._admobBannerID = ids[C::KEY_AdmobBannerID].asString();
        r._admobBannerID2 = ids[C::KEY_AdmobBannerID2].asString();
        r._admobInterstitialID = ids[C::KEY_AdmobInterstitialID].asString();
        r._admobInterstitialIDHigh = ids[C::KEY_AdmobInterstitialIDHigh].asString();
        r._admobRewardedID = ids[C::KEY_AdmobRewardedID].asString();
        r._admobNativeRectID = ids[C::KEY_AdmobNativeRectID].asString();
        r._unityAppID = ids[C::KEY_UnityAppID].asString();
        r._fbBannerID = ids[C::KEY_FBBannerID].asString();
        r._fbInterID = ids[C::KEY_FBInterID].asString();
        r._fbRewardedID = ids[C::KEY_FBRewardedID].asString();
        r._ISAPPID = ids[C::KEY_ISAPPID].asString();
        r._AppLovinSDKKey = ids[C::KEY_AppLovinSDKKey].asString();
        r._VungleAppID = ids[C::KEY_VungleAppID].asString();
        r._MopubBannerID = ids[C::KEY_MopubBannerID].asString();
        r._MopubInterstitialID = ids[C::KEY_MopubInterstitialID].asString();
        r._MopubRewardedID = ids[C::KEY_MopubRewardedID].asString();
        manager._tarvixAdNetworkIDS = std::move(r);
    } else {
        logError("Error in json response format");
        // Every identifier then counts as missing.
        manager._tarvixAdNetworkIDS = TarvixAdNetworkIDS{};
    }

    const engine::JsonValue adType = root[C::KEY_ADTYPE];
    // Without ad records the manager keeps those it has, and the event is not raised, although the
    // switches and identifiers above have already been applied.
    if (!adType.present()) {
        return;
    }
    TarvixAdType records;
    fillBanner(records._tarvixBannerMediation, adType[C::KEY_BanerAd]);
    fillBanner(records._tarvixBannerMediation2, adType[C::KEY_BanerAd2]);
    records._tarvixInterstitialMediation._placeHolder =
        placeholders(adType[C::KEY_Interstitial][C::KEY_placeholder]);
    records._tarvixRewardedMediation._placeHolder = placeholders(adType[C::KEY_Rewarded][C::KEY_placeholder]);
    fillBanner(records._tarvixNativeRectMediation, adType[C::KEY_NativeRect]);
    manager._tarvixAdType = std::move(records);

    // Comes last because handlers receive no arguments and have to read the result from the
    // manager.
    onPopulateRezidaDuvParmsCallback.raise();
}

// Overwrites each manager field that populateRezidaDuvParamsFromResponse can set, so nothing from
// an earlier document remains. Logging is left on, and the event is not raised.
void AdMediationServerController::populateRezidaDuvParamsEmpty(RezidaDuvManager& manager) {
    manager._TarvixLogs = true;
    manager._AllEnabled = false;
    manager._TestMode = false;
    manager._tarvixAdNetworkIDS = TarvixAdNetworkIDS{};
    manager._tarvixAdType = TarvixAdType{};
}

} // namespace game
