/*
 * Routes the game's ad requests to the networks configured for a placeholder and keeps one manager
 * registered across scenes. The start callback asks for the configuration, and the event that
 * announces it leads to IntializeAdnetworks, which prepares the networks. A show request then
 * passes the on/off check, looks up its placeholder and walks that placeholder's networks until
 * one shows; for AdMob and Unity a delayed sequence then loads the next ad. Banner calls skip the
 * lookup and act on whichever network holds the slot. The paths share the configuration, the hide
 * flags and the one stored reward callback.
 */
#include "game/ads/RezidaDuvManager.h"

#include "game/ads/AdMediationServerController.h"
#include "game/ads/ConfigDocumentFetch.h"
#include "game/ads/TarvixConstants.h"
#include "game/ads/TarvixLogsManager.h"
#include "game/ads/TarvixNativeAlert.h"

#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"

namespace game {
namespace {

// The observer is static and would otherwise outlive the test that set it, so it is cleared with
// the other registered static state.
const engine::StaticState::Registration reset{"RezidaDuvManager",
                                              [] { RezidaDuvManager::requestObserver = nullptr; }};

// An empty std::function throws when called, so the normal case of no observer has to be tested
// first.
void observe(std::string_view operation, PlaceholderName placeholder) {
    if (RezidaDuvManager::requestObserver) {
        RezidaDuvManager::requestObserver(operation, placeholder);
    }
}

// Null stands for "no configuration yet" and is accepted by findPlaceholder, so callers need no
// check of their own. The pointer refers into the configuration and is good only until that is
// replaced.
const std::vector<PlaceHolder>* interstitialPlaceholders(const std::optional<TarvixAdType>& t) {
    return t ? &t->_tarvixInterstitialMediation._placeHolder : nullptr;
}
const std::vector<PlaceHolder>* rewardedPlaceholders(const std::optional<TarvixAdType>& t) {
    return t ? &t->_tarvixRewardedMediation._placeHolder : nullptr;
}

// The first entry with the name wins; a duplicate further down the list is never reached. The
// result points into `list`, so it must not be kept beyond the list's life.
const PlaceHolder* findPlaceholder(const std::vector<PlaceHolder>* list, PlaceholderName name) {
    if (!list) {
        return nullptr;
    }
    for (const PlaceHolder& p : *list) {
        if (p._placeholderName == name) {
            return &p;
        }
    }
    return nullptr;
}

// "<operation>(): Adnetwork <network><rest>"
std::string adnetworkLine(std::string_view operation, const std::string& networkName, std::string_view rest) {
    return std::string(operation) + "(): Adnetwork " + networkName + std::string(rest);
}

// Appended directly to a placeholder or network name, hence the leading space.
constexpr std::string_view NotFoundWrite = " Not Found Write in Json Server File or in Code";

// What one network made of a show request. NotShown means an adapter exists but had nothing to
// show, so the walk goes on; Unserved means the operation has no adapter for the network, which
// may end the walk.
enum class NetworkTry { Shown, NotShown, Unserved };
// Why a walk ended. Exhausted also covers an empty network list; Stopped is possible only when the
// caller passed `unservedStops`. ShowRewardedVideo needs the difference to decide on its alert.
enum class WalkEnd { Shown, Exhausted, Stopped };

// Tries a placeholder's networks in order until one shows. Facebook is logged as found but has no
// adapter; AppLovin and IronSource are passed over; `tryNetwork(network, foundLine)` tries the
// others, and a network it does not serve is logged as not found and, with `unservedStops`, ends the
// walk. `networks` is a copy, so the walk does not depend on the configuration while shows run.
WalkEnd walkNetworks(const RezidaDuvManager& manager, std::string_view operation,
                     const std::vector<AdNetworkName> networks, bool unservedStops,
                     const std::function<NetworkTry(AdNetworkName, const std::string&)>& tryNetwork) {
    for (const AdNetworkName network : networks) {
        const std::string networkName = toString(network);
        const std::string found = adnetworkLine(operation, networkName, " Found");
        // Handled before `tryNetwork`, so that this entry cannot count as Unserved and end a
        // rewarded walk. With FACEBOOK, UNITY in the list, UNITY is still tried.
        if (network == AdNetworkName::FACEBOOK) {
            TarvixLogsManager::DebugLog(manager, found);
            continue;
        }
        if (network == AdNetworkName::APPLOVIN || network == AdNetworkName::IRONSOURCE) {
            continue;
        }
        const NetworkTry result = tryNetwork(network, found);
        if (result == NetworkTry::Shown) {
            return WalkEnd::Shown;
        }
        // NotShown falls through to the next network without a line here; the adapters log their
        // own reasons where they have one.
        if (result == NetworkTry::Unserved) {
            TarvixLogsManager::DebugLog(manager, adnetworkLine(operation, networkName, NotFoundWrite));
            if (unservedStops) {
                return WalkEnd::Stopped;
            }
        }
    }
    return WalkEnd::Exhausted;
}

} // namespace

// Event lists and the video network hold callbacks with a raw pointer to this object, so none may
// remain once it is gone. After onDestroy has run this finds the flags cleared and does nothing.
RezidaDuvManager::~RezidaDuvManager() {
    unsubscribeAll();
}

RezidaDuvManager* RezidaDuvManager::registered() {
    return _instance.get();
}

// The search runs only while nothing is registered and an engine exists. A failed search is not
// remembered, so each further call searches again until a manager turns up.
RezidaDuvManager* RezidaDuvManager::Instance() {
    if (!_instance && engine::Engine::currentOrNull()) {
        if (RezidaDuvManager* found = engine::findObjectOfType<RezidaDuvManager>()) {
            _instance = found;
            found->_TarvixLogs = true;
            engine::dontDestroyOnLoad(*found);
        }
    }
    return _instance.get();
}

void RezidaDuvManager::log(std::string_view text) {
    TarvixLogsManager::DebugLog(*this, text);
}

void RezidaDuvManager::logError(std::string_view text) {
    TarvixLogsManager::DebugLogError(*this, text);
}

// The observer is told before the on/off check, so it also sees requests that are then refused. A
// false result means the caller must return without touching its state.
bool RezidaDuvManager::beginOperation(std::string_view operation, PlaceholderName placeholder) {
    observe(operation, placeholder);
    return ShouldProceedForAds();
}

// Returns null after logging the miss, and the show then ends. The pointer leads into the live
// configuration, which is why walkNetworks is given a copy of the network list.
const PlaceHolder* RezidaDuvManager::findLoggedPlaceholder(std::string_view operation,
                                                           const std::vector<PlaceHolder>* list,
                                                           PlaceholderName name) {
    const PlaceHolder* placeholder = findPlaceholder(list, name);
    const std::string line = std::string(operation) + "(): PlaceholderName " + toString(name);
    log(placeholder ? line + " Found" : line + std::string(NotFoundWrite));
    return placeholder;
}

// The view is taken by const reference, so its slot keeps the pointer after destroy(); a new view
// takes its place when a later configuration builds one. The on/off check comes first, so the
// request is observed even when the slot is empty.
void RezidaDuvManager::destroyView(std::string_view operation,
                                   const std::unique_ptr<engine::BannerView>& view) {
    if (beginOperation(operation) && view) {
        view->destroy();
    }
}

// Lifecycle -------------------------------------------------------------------------------------------

void RezidaDuvManager::awake() {
    // The manager that wakes last becomes the registered one, replacing any earlier one. onDestroy
    // allows for this.
    _instance = this;
    engine::dontDestroyOnLoad(*this);
}

void RezidaDuvManager::onEnable() {
    // The flag keeps this to one subscription, matching the single removeOne in onDisable. A
    // second one would run IntializeAdnetworks twice for one configuration.
    if (!listening_) {
        AdMediationServerController::onPopulateRezidaDuvParmsCallback.add(
            [this] { AdMediationServerController_onPopulateRezidaDuvParmsCallback(); }, this);
        listening_ = true;
    }
}

void RezidaDuvManager::onDisable() {
    if (listening_) {
        AdMediationServerController::onPopulateRezidaDuvParmsCallback.removeOne(this);
        listening_ = false;
    }
}

// onEnable has to have subscribed before the configuration is announced, or the networks would not
// be prepared. Diagnostics are switched on ahead of the download, whatever the scene data says.
void RezidaDuvManager::start() {
    _TarvixLogs = true;
    AdMediationServerController::Instance().DownloadAdsData(*this);
}

void RezidaDuvManager::onDestroy() {
    unsubscribeAll();
    // Only the registered manager clears the registration. If a newer one has already taken over
    // in awake, destroying the older one must leave it in place.
    if (_instance.get() == this) {
        _instance.reset();
    }
}

void RezidaDuvManager::AdMediationServerController_onPopulateRezidaDuvParmsCallback() {
    IntializeAdnetworks();
}

// Runs once per configuration event, so each step must cope with being repeated. The steps check
// their own identifiers, so a missing one skips that step and not the rest. The application is
// initialised before AdMob views and ads are made. The first banner slot goes to whichever network
// leads its list: with UNITY, ADMOB the AdMob step declines and intializeUnityAds takes the slot.
void RezidaDuvManager::IntializeAdnetworks() {
    if (!_AllEnabled) {
        return;
    }
    intializeAdmobAppID();
    intializeAdmobBanner();
    intializeAdmobBanner2();
    intializeAdmobInterstitial();
    intializeAdmobInterstitialHigh();
    RequestAdmobRewardedVideo();
    intializeAdmobNativeRect();
    intializeUnityAds();
    intializeTarvixVrossPromotion();
}

// Logs on every refusal. The adapters ask again even after beginOperation has, because they are
// also reached from sequences and the configuration event, when the flag may have changed.
bool RezidaDuvManager::ShouldProceedForAds() {
    if (_AllEnabled) {
        return true;
    }
    log("Ads are disabled From Server");
    return false;
}

// Configuration fetch ---------------------------------------------------------------------------------

engine::HttpResponse RezidaDuvManager::GetAdsJson(const std::string& url) {
    return getConfigDocument(url);
}

// The fallback when the server's document cannot be used. If the built-in document is missing too,
// that is logged as an ordinary line and the configuration stays as it was.
void RezidaDuvManager::ReadJsonAdsDataFromFile() {
    if (const std::optional<std::string> text =
            readBuiltInConfigDocument(*this, TarvixConstants::FILE_PATH_ADSDATA,
                                      "ReadJsonAdsDataFromFile() Ads Json Data Not Found", false)) {
        AdMediationServerController::Instance().populateRezidaDuvParamsFromFile(*text, *this);
    }
}

// Interstitials ---------------------------------------------------------------------------------------

void RezidaDuvManager::ShowInterstitial(PlaceholderName placeholderName) {
    constexpr std::string_view op = "ShowInterstitial";
    if (!beginOperation(op, placeholderName)) {
        return;
    }
    const PlaceHolder* placeholder =
        findLoggedPlaceholder(op, interstitialPlaceholders(_tarvixAdType), placeholderName);
    if (!placeholder) {
        return;
    }
    // False lets the walk continue past a network without an interstitial adapter. The result is
    // ignored: when nothing shows, the game is not told and no alert appears.
    walkNetworks(*this, op, placeholder->_adNetworkName, false,
                 [this](AdNetworkName network, const std::string& found) {
                     switch (network) {
                     case AdNetworkName::ADMOB:
                         // The high interstitial gets the first chance and the normal one is its
                         // fallback. A failed attempt on either may already have asked for a
                         // reload, so a later request can succeed.
                         if (showAdmobInterstitialHigh()) {
                             log("ShowInterstitial_High(): Adnetwork " + toString(network) + " Found");
                             // Set before the sequence starts, because RequestInterstitialCR reads
                             // this flag to know which of the two interstitials was used up.
                             _isHighECP = true;
                             startSequence(RequestInterstitialCR(AdNetworkName::ADMOB));
                             return NetworkTry::Shown;
                         }
                         if (showAdmobInterstitial()) {
                             log(found);
                             _isHighECP = false;
                             startSequence(RequestInterstitialCR(AdNetworkName::ADMOB));
                             return NetworkTry::Shown;
                         }
                         return NetworkTry::NotShown;
                     case AdNetworkName::UNITY:
                         log(found);
                         if (ShowUnityInterstitial()) {
                             startSequence(RequestInterstitialCR(AdNetworkName::UNITY));
                             return NetworkTry::Shown;
                         }
                         return NetworkTry::NotShown;
                     case AdNetworkName::REZIDADUV:
                         log(found);
                         // Starts no reload sequence: RequestInterstitialCR handles only UNITY and
                         // ADMOB.
                         return ShowRezidaDuvInterstitial() ? NetworkTry::Shown : NetworkTry::NotShown;
                     default:
                         return NetworkTry::Unserved;
                     }
                 });
}

// Reloads the interstitial that was just shown, one real-time second later, so a paused game clock
// does not hold it up. `_isHighECP` is read after the wait, not when the sequence starts: a show
// that changes it within that second also changes which ad is reloaded.
engine::Sequence RezidaDuvManager::RequestInterstitialCR(AdNetworkName network) {
    co_await engine::waitRealtime(1.0f);
    if (network == AdNetworkName::UNITY) {
        RequestUnityInterstitial();
    } else if (network == AdNetworkName::ADMOB) {
        if (_isHighECP) {
            RequestAdmobInterstitialHigh();
        } else {
            RequestAdmobInterstitial();
        }
    }
}

// Rewarded videos -------------------------------------------------------------------------------------

void RezidaDuvManager::ShowRewardedVideo(PlaceholderName placeholderName, engine::Component& requester,
                                         OnRewardedComplete rewardedcallback) {
    constexpr std::string_view op = "ShowRewardedVideo";
    if (!beginOperation(op, placeholderName)) {
        return;
    }
    // The manager outlives scenes; the requester may not. The stored call checks it is still there.
    tmpOnRewardedComplete = [owner = engine::Ref<engine::Component>(&requester),
                             ownerType = std::string(requester.type().name()),
                             callback = std::move(rewardedcallback)](const std::string& adState,
                                                                     const std::string& adTag) {
        // The Ref tells whether the requester still exists. The type name was copied at request
        // time because it can no longer be asked of a component that is gone.
        if (!owner) {
            TarvixLogsManager::DebugLog("RezidaDuvManager",
                                        "the " + ownerType + " that asked for this rewarded video is gone; "
                                        "its reward is dropped");
            return;
        }
        // The requester may pass an empty callback, and calling an empty std::function would
        // throw.
        if (callback) {
            callback(adState, adTag);
        }
    };
    // The callback is already stored by now, replacing the previous request's. There is one slot,
    // so the adapters pay a reward to the most recent requester.
    const PlaceHolder* placeholder =
        findLoggedPlaceholder(op, rewardedPlaceholders(_tarvixAdType), placeholderName);
    if (!placeholder) {
        return;
    }
    // Unlike interstitials, an entry no adapter serves ends the search, without the alert.
    const WalkEnd end = walkNetworks(*this, op, placeholder->_adNetworkName, true,
                                     [this](AdNetworkName network, const std::string& found) {
                                         switch (network) {
                                         case AdNetworkName::ADMOB:
                                             log(found);
                                             if (showAdmobRewardedAds()) {
                                                 startSequence(RequestRewardedCR(AdNetworkName::ADMOB));
                                                 return NetworkTry::Shown;
                                             }
                                             return NetworkTry::NotShown;
                                         case AdNetworkName::UNITY:
                                             log(found);
                                             if (ShowUnityRewardedAds()) {
                                                 startSequence(RequestRewardedCR(AdNetworkName::UNITY));
                                                 return NetworkTry::Shown;
                                             }
                                             return NetworkTry::NotShown;
                                         default:
                                             // REZIDADUV lands here, since it has no rewarded
                                             // adapter. With UNITY, REZIDADUV, ADMOB and no Unity
                                             // video ready, the walk stops at the second entry and
                                             // ADMOB is not tried.
                                             return NetworkTry::Unserved;
                                         }
                                     });
    // Reached when every listed network was tried or passed over, and also for a placeholder with
    // an empty list. A placeholder that was not found returned earlier, without the alert.
    if (end == WalkEnd::Exhausted) {
        TarvixNativeAlert::showAlertBox(RewardedNotAvailable);
    }
}

// Started after a rewarded show and, for AdMob, again when the ad closes. The first run may
// therefore happen while the ad is still on screen, which RequestAdmobRewardedVideo provides for.
engine::Sequence RezidaDuvManager::RequestRewardedCR(AdNetworkName network) {
    co_await engine::waitRealtime(1.0f);
    if (network == AdNetworkName::UNITY) {
        RequestUnityRewardedAds();
    } else if (network == AdNetworkName::ADMOB) {
        RequestAdmobRewardedVideo();
    }
}

// Banners and the native rectangle ----------------------------------------------------------------------

void RezidaDuvManager::showBanner() {
    if (!beginOperation("showBanner")) {
        return;
    }
    // Records the game's wish even when there is no view to show. The cross-promotion adapter
    // reads it to decide whether the AdMob banner comes back after its interstitial.
    _isDevBannerHide = false;
    if (_currentBannerNetwork == AdNetworkName::UNITY) {
        // The Unity banner may not have loaded yet, so a sequence waits for it instead of showing
        // it here.
        startSequence(ShowBannerWhenReady());
    } else if (_currentBannerNetwork == AdNetworkName::ADMOB && bannerView) {
        bannerView->show();
    }
}

void RezidaDuvManager::hideBanner() {
    if (!beginOperation("hideBanner")) {
        return;
    }
    _isDevBannerHide = true;
    if (_currentBannerNetwork == AdNetworkName::UNITY) {
        engine::VideoBanner::hide(false);
    } else if (_currentBannerNetwork == AdNetworkName::ADMOB && bannerView) {
        bannerView->hide();
    }
}

void RezidaDuvManager::destroyBanner() {
    destroyView("destroyBanner", bannerView);
}

void RezidaDuvManager::showBanner2() {
    if (!beginOperation("showBanner2")) {
        return;
    }
    _isDevBannerHide = false;
    // This slot needs no Unity branch: RequestAdmobBanner2 is what fills it, and it sets ADMOB.
    if (_currentBannerNetwork2 == AdNetworkName::ADMOB && bannerView2) {
        bannerView2->show();
    }
}

void RezidaDuvManager::hideBanner2() {
    if (!beginOperation("hideBanner2")) {
        return;
    }
    _isDevBannerHide = true;
    if (_currentBannerNetwork2 == AdNetworkName::ADMOB && bannerView2) {
        bannerView2->hide();
    }
}

void RezidaDuvManager::destroyBanner2() {
    destroyView("destroyBanner2", bannerView2);
}

void RezidaDuvManager::showNativeRect() {
    if (!beginOperation("showNativeRect")) {
        return;
    }
    // Noted before the visibility test. If a cross-promotion interstitial covers the screen, the
    // rectangle stays hidden now and CrossPromoInterstitial__onAdClosed shows it later because of
    // this flag.
    _isDevNativeHide = false;
    if (!_isCrossInterVisible && _currentNativeRectNetwork == AdNetworkName::ADMOB && nativeRectView) {
        nativeRectView->show();
    }
}

void RezidaDuvManager::hideNativeRect() {
    if (!beginOperation("hideNativeRect")) {
        return;
    }
    // Also keeps the rectangle hidden when a cross-promotion interstitial closes after this call.
    _isDevNativeHide = true;
    if (_currentNativeRectNetwork == AdNetworkName::ADMOB && nativeRectView) {
        nativeRectView->hide();
    }
}

void RezidaDuvManager::destroyNativeRect() {
    destroyView("destroyNativeRect", nativeRectView);
}

} // namespace game
