#include "game/ads/RezidaDuvManager.h"

#include "game/ads/AdMediationServerController.h"
#include "game/ads/TarvixConstants.h"
#include "game/ads/TarvixLogsManager.h"
#include "game/ads/TarvixNativeAlert.h"

#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"
#include "engine/data/Resources.h"
#include "engine/platform/ConfigServers.h"

namespace game {
namespace {

const engine::StaticState::Registration reset{"RezidaDuvManager",
                                              [] { RezidaDuvManager::requestObserver = nullptr; }};

void observe(std::string_view operation, PlaceholderName placeholder) {
    if (RezidaDuvManager::requestObserver) {
        RezidaDuvManager::requestObserver(operation, placeholder);
    }
}

const std::vector<PlaceHolder>* interstitialPlaceholders(const std::optional<TarvixAdType>& t) {
    return t ? &t->_tarvixInterstitialMediation._placeHolder : nullptr;
}
const std::vector<PlaceHolder>* rewardedPlaceholders(const std::optional<TarvixAdType>& t) {
    return t ? &t->_tarvixRewardedMediation._placeHolder : nullptr;
}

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

} // namespace

RezidaDuvManager::~RezidaDuvManager() {
    unsubscribeAll();
}

RezidaDuvManager* RezidaDuvManager::registered() {
    return _instance.get();
}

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

// Lifecycle -------------------------------------------------------------------------------------------

void RezidaDuvManager::awake() {
    _instance = this;
    engine::dontDestroyOnLoad(*this);
}

void RezidaDuvManager::onEnable() {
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

void RezidaDuvManager::start() {
    _TarvixLogs = true;
    AdMediationServerController::Instance().DownloadAdsData(*this);
}

void RezidaDuvManager::onDestroy() {
    unsubscribeAll();
    if (_instance.get() == this) {
        _instance.reset();
    }
}

void RezidaDuvManager::AdMediationServerController_onPopulateRezidaDuvParmsCallback() {
    IntializeAdnetworks();
}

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

bool RezidaDuvManager::ShouldProceedForAds() {
    if (_AllEnabled) {
        return true;
    }
    log("Ads are disabled From Server");
    return false;
}

// Configuration fetch ---------------------------------------------------------------------------------

engine::HttpResponse RezidaDuvManager::GetAdsJson(const std::string& url) {
    engine::HttpRequestOptions options;
    options.timeoutSeconds = 10;
    if (const engine::ConfigServers* servers = engine::ConfigServers::current()) {
        options.timeoutSeconds = servers->timeoutSeconds();
        options.maxBodyBytes = servers->maxDocumentBytes();
    }
    if (engine::HttpClient* client = engine::HttpClient::current()) {
        return client->get(url, options);
    }
    engine::HttpClient client;
    return client.get(url, options);
}

void RezidaDuvManager::ReadJsonAdsDataFromFile() {
    const engine::AssetRef<engine::TextAsset> text =
        engine::Resources::loadText(TarvixConstants::FILE_PATH_ADSDATA);
    if (!text) {
        log("ReadJsonAdsDataFromFile() Ads Json Data Not Found");
        return;
    }
    log("jsonString: " + text->text());
    AdMediationServerController::Instance().populateRezidaDuvParamsFromFile(text->text(), *this);
}

// Interstitials ---------------------------------------------------------------------------------------

void RezidaDuvManager::ShowInterstitial(PlaceholderName placeholderName) {
    observe("ShowInterstitial", placeholderName);
    if (!ShouldProceedForAds()) {
        return;
    }
    const std::string name = toString(placeholderName);
    const PlaceHolder* placeholder =
        findPlaceholder(interstitialPlaceholders(_tarvixAdType), placeholderName);
    if (!placeholder) {
        log("ShowInterstitial(): PlaceholderName " + name +
            " Not Found Write in Json Server File or in Code");
        return;
    }
    log("ShowInterstitial(): PlaceholderName " + name + " Found");
    // Copied: a show may apply nothing to the configuration, but the walk must not depend on it.
    const std::vector<AdNetworkName> networks = placeholder->_adNetworkName;
    for (const AdNetworkName network : networks) {
        const std::string networkName = toString(network);
        const std::string found = "ShowInterstitial(): Adnetwork " + networkName + " Found";
        switch (network) {
        case AdNetworkName::ADMOB:
            if (showAdmobInterstitialHigh()) {
                log("ShowInterstitial_High(): Adnetwork " + networkName + " Found");
                _isHighECP = true;
                startSequence(RequestInterstitialCR(AdNetworkName::ADMOB));
                return;
            }
            if (showAdmobInterstitial()) {
                log(found);
                _isHighECP = false;
                startSequence(RequestInterstitialCR(AdNetworkName::ADMOB));
                return;
            }
            break;
        case AdNetworkName::UNITY:
            log(found);
            if (ShowUnityInterstitial()) {
                startSequence(RequestInterstitialCR(AdNetworkName::UNITY));
                return;
            }
            break;
        case AdNetworkName::REZIDADUV:
            log(found);
            if (ShowRezidaDuvInterstitial()) {
                return;
            }
            break;
        case AdNetworkName::FACEBOOK:
            log(found);
            break;
        case AdNetworkName::APPLOVIN:
        case AdNetworkName::IRONSOURCE:
            break;
        default:
            log("ShowInterstitial(): Adnetwork " + networkName +
                " Not Found Write in Json Server File or in Code");
            break;
        }
    }
}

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

void RezidaDuvManager::ShowRewardedVideo(PlaceholderName placeholderName,
                                         OnRewardedComplete rewardedcallback) {
    observe("ShowRewardedVideo", placeholderName);
    if (!ShouldProceedForAds()) {
        return;
    }
    tmpOnRewardedComplete = std::move(rewardedcallback);
    const std::string name = toString(placeholderName);
    const PlaceHolder* placeholder = findPlaceholder(rewardedPlaceholders(_tarvixAdType), placeholderName);
    if (!placeholder) {
        log("ShowRewardedVideo(): PlaceholderName " + name +
            " Not Found Write in Json Server File or in Code");
        return;
    }
    log("ShowRewardedVideo(): PlaceholderName " + name + " Found");
    const std::vector<AdNetworkName> networks = placeholder->_adNetworkName;
    for (const AdNetworkName network : networks) {
        const std::string networkName = toString(network);
        const std::string found = "ShowRewardedVideo(): Adnetwork " + networkName + " Found";
        switch (network) {
        case AdNetworkName::ADMOB:
            log(found);
            if (showAdmobRewardedAds()) {
                startSequence(RequestRewardedCR(AdNetworkName::ADMOB));
                return;
            }
            break;
        case AdNetworkName::UNITY:
            log(found);
            if (ShowUnityRewardedAds()) {
                startSequence(RequestRewardedCR(AdNetworkName::UNITY));
                return;
            }
            break;
        case AdNetworkName::FACEBOOK:
            log(found);
            break;
        case AdNetworkName::APPLOVIN:
        case AdNetworkName::IRONSOURCE:
            break;
        default:
            // Unlike interstitials, an entry no adapter serves ends the search, without a message.
            log("ShowRewardedVideo(): Adnetwork " + networkName +
                " Not Found Write in Json Server File or in Code");
            return;
        }
    }
    TarvixNativeAlert::showAlertBox(RewardedNotAvailable);
}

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
    observe("showBanner", PlaceholderName::NONE);
    if (!ShouldProceedForAds()) {
        return;
    }
    _isDevBannerHide = false;
    if (_currentBannerNetwork == AdNetworkName::UNITY) {
        startSequence(ShowBannerWhenReady());
    } else if (_currentBannerNetwork == AdNetworkName::ADMOB && bannerView) {
        bannerView->show();
    }
}

void RezidaDuvManager::hideBanner() {
    observe("hideBanner", PlaceholderName::NONE);
    if (!ShouldProceedForAds()) {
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
    observe("destroyBanner", PlaceholderName::NONE);
    if (!ShouldProceedForAds()) {
        return;
    }
    if (bannerView) {
        bannerView->destroy();
    }
}

void RezidaDuvManager::showBanner2() {
    observe("showBanner2", PlaceholderName::NONE);
    if (!ShouldProceedForAds()) {
        return;
    }
    _isDevBannerHide = false;
    if (_currentBannerNetwork2 == AdNetworkName::ADMOB && bannerView2) {
        bannerView2->show();
    }
}

void RezidaDuvManager::hideBanner2() {
    observe("hideBanner2", PlaceholderName::NONE);
    if (!ShouldProceedForAds()) {
        return;
    }
    _isDevBannerHide = true;
    if (_currentBannerNetwork2 == AdNetworkName::ADMOB && bannerView2) {
        bannerView2->hide();
    }
}

void RezidaDuvManager::destroyBanner2() {
    observe("destroyBanner2", PlaceholderName::NONE);
    if (!ShouldProceedForAds()) {
        return;
    }
    if (bannerView2) {
        bannerView2->destroy();
    }
}

void RezidaDuvManager::showNativeRect() {
    observe("showNativeRect", PlaceholderName::NONE);
    if (!ShouldProceedForAds()) {
        return;
    }
    _isDevNativeHide = false;
    if (!_isCrossInterVisible && _currentNativeRectNetwork == AdNetworkName::ADMOB && nativeRectView) {
        nativeRectView->show();
    }
}

void RezidaDuvManager::hideNativeRect() {
    observe("hideNativeRect", PlaceholderName::NONE);
    if (!ShouldProceedForAds()) {
        return;
    }
    _isDevNativeHide = true;
    if (_currentNativeRectNetwork == AdNetworkName::ADMOB && nativeRectView) {
        nativeRectView->hide();
    }
}

void RezidaDuvManager::destroyNativeRect() {
    observe("destroyNativeRect", PlaceholderName::NONE);
    if (!ShouldProceedForAds()) {
        return;
    }
    if (nativeRectView) {
        nativeRectView->destroy();
    }
}

} // namespace game
