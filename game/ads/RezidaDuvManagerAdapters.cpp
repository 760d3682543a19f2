// The ads manager's network adapters: the banner/interstitial/rewarded SDK (ADMOB), the video network
// (UNITY) and the in-house cross-promotion interstitial (REZIDADUV).
#include "game/ads/RezidaDuvManager.h"

#include "game/ads/AdMediationServerController.h"
#include "game/ads/TarvixLogsManager.h"
#include "game/ads/TarvixUtils.h"
#include "game/analytics/TarvixAnalyticsManager.h"
#include "game/crosspromo/CrossPromoInterstitial.h"

#include "engine/audio/AudioListener.h"
#include "engine/sdk/MobileAds.h"
#include "engine/sdk/SdkRuntime.h"

#include <fmt/format.h>

namespace game {
namespace {

// A banner slot belongs to the first network in its list, with no fallback to the second: for
// UNITY, ADMOB this is true for UNITY alone. The empty test must come first, as front() on an
// empty vector is undefined.
bool startsWith(const std::vector<AdNetworkName>& list, AdNetworkName network) {
    return !list.empty() && list.front() == network;
}

// Top and Bottom become the centred positions. A value not listed here gets the top right corner.
engine::VideoBannerPosition videoBannerPosition(BannerPosition position) {
    switch (position) {
    case BannerPosition::Top:
        return engine::VideoBannerPosition::TopCenter;
    case BannerPosition::Bottom:
        return engine::VideoBannerPosition::BottomCenter;
    case BannerPosition::TopLeft:
        return engine::VideoBannerPosition::TopLeft;
    case BannerPosition::TopRight:
        return engine::VideoBannerPosition::TopRight;
    case BannerPosition::BottomLeft:
        return engine::VideoBannerPosition::BottomLeft;
    case BannerPosition::BottomRight:
        return engine::VideoBannerPosition::BottomRight;
    default:
        return engine::VideoBannerPosition::TopRight;
    }
}

// Only builds the view; loading is left to requestAdmobView.
std::unique_ptr<engine::BannerView> makeBannerView(const std::string& unitId,
                                                   const TarvixBannerMediation& r) {
    // A record filled from a document always has a size; one never filled falls back to the plain banner.
    const engine::AdSize size =
        TarvixUtils::GetAdmobBannerSizeFromTarvixBannerSize(r._size).value_or(engine::AdSize::Banner);
    return std::make_unique<engine::BannerView>(
        unitId, size, TarvixUtils::GetAdmobBannerPosFromTarvixBannerPos(r._position));
}

} // namespace

// Overwrites the stored identifier itself, not a copy, so later shows and reloads see the test one
// too. Call it after the missing() check: filling in the test identifier first would hide that the
// configuration has none and switch the ad on.
void RezidaDuvManager::applyTestId(std::optional<std::string>& id, std::string_view testId) {
    if (_TestMode) {
        id = std::string(testId);
    }
}

// Safe to repeat, since the flags record what is still connected: onDestroy and the destructor
// both call it. Whatever is added with `this` as its key elsewhere needs a matching removal here
// if it can outlive the manager.
void RezidaDuvManager::unsubscribeAll() {
    if (listening_) {
        AdMediationServerController::onPopulateRezidaDuvParmsCallback.removeOne(this);
        listening_ = false;
    }
    // At shutdown the SDK runtime may already be gone, and then there is nothing to remove the
    // listener from. The flag is cleared either way.
    if (videoListener_ && engine::SdkRuntime::current()) {
        engine::VideoAds::removeListener(this);
    }
    videoListener_ = false;
    if (crossPromoConnected_) {
        // intializeTarvixVrossPromotion subscribes anew for each configuration, and removeOne
        // takes away one subscription per call. After two configurations each event holds two, so
        // the loop runs until removeOne reports that none is left.
        while (CrossPromoInterstitial::_onAdLoaded.removeOne(this)) {
        }
        while (CrossPromoInterstitial::_onAdOpening.removeOne(this)) {
        }
        while (CrossPromoInterstitial::_onAdClosed.removeOne(this)) {
        }
    }
    crossPromoConnected_ = false;
}

// AdMob -----------------------------------------------------------------------------------------------

void RezidaDuvManager::intializeAdmobAppID() {
    if (!ShouldProceedForAds()) {
        return;
    }
    if (TarvixAdNetworkIDS::missing(_tarvixAdNetworkIDS._admobAppID)) {
        log("Admob App Id empty");
        return;
    }
    applyTestId(_tarvixAdNetworkIDS._admobAppID, engine::MobileAds::TestAppId);
    engine::MobileAds::initialize(*_tarvixAdNetworkIDS._admobAppID);
}

// The checks run from general to specific and stop at the first failure, so one reason is logged.
// A null record means that no configuration has been applied and is reported like a disabled slot.
// When it returns false, `view` is unchanged and may still hold the view of an earlier
// configuration.
bool RezidaDuvManager::makeAdmobBannerView(const TarvixBannerMediation* record,
                                           std::optional<std::string>& id, const BannerSlotTexts& texts,
                                           std::unique_ptr<engine::BannerView>& view) {
    if (!ShouldProceedForAds()) {
        return false;
    }
    if (!record || !record->_isEnabled) {
        log(texts.disabled);
        return false;
    }
    if (!startsWith(record->_adNetworkName, AdNetworkName::ADMOB)) {
        log(texts.notFirst);
        return false;
    }
    if (TarvixAdNetworkIDS::missing(id)) {
        log(texts.idEmpty);
        return false;
    }
    // `id` refers to the manager's own field, so the test identifier stays stored there.
    applyTestId(id, engine::MobileAds::TestBannerId);
    // Assigning the new view destroys the one an earlier configuration made.
    view = makeBannerView(*id, *record);
    return true;
}

// The load is requested only when a view was made just now. Without that condition, a slot that
// has since been disabled would reload its old view.
void RezidaDuvManager::intializeAdmobBanner() {
    if (makeAdmobBannerView(
            adType() ? &adType()->_tarvixBannerMediation : nullptr, _tarvixAdNetworkIDS._admobBannerID,
            {"Banner Ad Disbale", "Admob Banner Ad not at No.1 in list", "AdmobBanner Id empty"},
            bannerView)) {
        RequestAdmobBanner();
    }
}

void RezidaDuvManager::intializeAdmobBanner2() {
    if (makeAdmobBannerView(
            adType() ? &adType()->_tarvixBannerMediation2 : nullptr, _tarvixAdNetworkIDS._admobBannerID2,
            {"Banner Ad2 Disbale", "Admob Banner2 Ad not at No.1 in list", "AdmobBanner2 Id empty"},
            bannerView2)) {
        RequestAdmobBanner2();
    }
}

// The native rectangle is an ordinary banner view with its own record and identifier, so the
// banner checks apply to it unchanged.
void RezidaDuvManager::intializeAdmobNativeRect() {
    if (makeAdmobBannerView(adType() ? &adType()->_tarvixNativeRectMediation : nullptr,
                            _tarvixAdNetworkIDS._admobNativeRectID,
                            {"Admob Native Rect Disbale", "Admob Native Rect Ad not at No.1 in list",
                             "Admob Native Rect Id empty"},
                            nativeRectView)) {
        RequestAdmobNativeRect();
    }
}

// Setting `slotNetwork` hands the slot to AdMob: the show and hide methods ignore a view whose
// slot says otherwise. This happens when the load is requested, not when it completes.
void RezidaDuvManager::requestAdmobView(engine::BannerView* view, AdNetworkName& slotNetwork) {
    if (!ShouldProceedForAds() || !view) {
        return;
    }
    view->loadAd(engine::AdRequest{});
    slotNetwork = AdNetworkName::ADMOB;
}

void RezidaDuvManager::RequestAdmobBanner() {
    requestAdmobView(bannerView.get(), _currentBannerNetwork);
}

void RezidaDuvManager::RequestAdmobBanner2() {
    requestAdmobView(bannerView2.get(), _currentBannerNetwork2);
}

void RezidaDuvManager::RequestAdmobNativeRect() {
    requestAdmobView(nativeRectView.get(), _currentNativeRectNetwork);
}

// Unlike the banners, interstitials have no enabled flag or list order to satisfy here; an
// identifier is enough. Which placeholder uses them is settled when they are shown.
void RezidaDuvManager::intializeAdmobInterstitial() {
    if (!ShouldProceedForAds()) {
        return;
    }
    if (TarvixAdNetworkIDS::missing(_tarvixAdNetworkIDS._admobInterstitialID)) {
        log("AdmobInterstitial ID Empty");
        return;
    }
    applyTestId(_tarvixAdNetworkIDS._admobInterstitialID, engine::MobileAds::TestInterstitialId);
    AM_Interstitial = std::make_unique<engine::InterstitialAd>(*_tarvixAdNetworkIDS._admobInterstitialID);
    RequestAdmobInterstitial();
}

void RezidaDuvManager::intializeAdmobInterstitialHigh() {
    if (!ShouldProceedForAds()) {
        return;
    }
    if (TarvixAdNetworkIDS::missing(_tarvixAdNetworkIDS._admobInterstitialIDHigh)) {
        log("AdmobInterstitial_High ID Empty");
        return;
    }
    // In test mode both interstitials use the same test identifier, though they remain separate ad
    // objects.
    applyTestId(_tarvixAdNetworkIDS._admobInterstitialIDHigh, engine::MobileAds::TestInterstitialId);
    AM_InterstitialHigh =
        std::make_unique<engine::InterstitialAd>(*_tarvixAdNetworkIDS._admobInterstitialIDHigh);
    RequestAdmobInterstitialHigh();
}

void RezidaDuvManager::requestAdmobInterstitialAd(engine::InterstitialAd* ad, std::string_view eventPrefix) {
    // `ad` is null when its identifier was missing at configuration time, and then there is
    // nothing to load.
    if (!ShouldProceedForAds() || !ad) {
        return;
    }
    // Each handler removes one subscription of itself when it runs.
    ad->OnAdLoaded().add(
        [this, ad, prefix = std::string(eventPrefix)](const std::string& description) {
            // The line is logged before the handler removes itself, so the captured prefix is not
            // used after the removal. The prefix is an owned string because the event arrives
            // after the caller's view may have ended.
            log(prefix + "_OnAdLoaded " + description);
            ad->OnAdLoaded().removeOne(this);
        },
        this);
    ad->OnAdFailedToLoad().add(
        [this, ad, prefix = std::string(eventPrefix)](const std::string& message) {
            log(prefix + "_OnAdFailedToLoad " + message);
            ad->OnAdFailedToLoad().removeOne(this);
        },
        this);
    // Loading starts last, so that its outcome finds both handlers in place.
    ad->loadAd(engine::AdRequest{});
}

void RezidaDuvManager::RequestAdmobInterstitial() {
    requestAdmobInterstitialAd(AM_Interstitial.get(), "AM_Interstitial");
}

void RezidaDuvManager::RequestAdmobInterstitialHigh() {
    requestAdmobInterstitialAd(AM_InterstitialHigh.get(), "AM_Interstitial_High");
}

// Shows the ad if it is loaded; otherwise it asks for a load and returns false. The caller moves
// on to another ad at once, and this one may be ready for the next request. `request` is a member
// pointer so that the normal and the high interstitial can share these steps.
bool RezidaDuvManager::showAdmobInterstitialAd(const std::optional<std::string>& id,
                                               std::string_view idEmptyText, engine::InterstitialAd* ad,
                                               void (RezidaDuvManager::*request)()) {
    if (!ShouldProceedForAds()) {
        return false;
    }
    if (TarvixAdNetworkIDS::missing(id)) {
        log(idEmptyText);
        return false;
    }
    if (ad && ad->isLoaded()) {
        ad->show();
        return true;
    }
    (this->*request)();
    return false;
}

bool RezidaDuvManager::showAdmobInterstitial() {
    return showAdmobInterstitialAd(_tarvixAdNetworkIDS._admobInterstitialID, "AdmobInterstitial ID Empty",
                                   AM_Interstitial.get(), &RezidaDuvManager::RequestAdmobInterstitial);
}

// ShowInterstitial tries this before the normal interstitial. If it is not loaded, both may be
// asked to load in a single request: this one here, then the normal one when it is not loaded
// either.
bool RezidaDuvManager::showAdmobInterstitialHigh() {
    return showAdmobInterstitialAd(_tarvixAdNetworkIDS._admobInterstitialIDHigh,
                                   "AdmobInterstitial_High ID Empty", AM_InterstitialHigh.get(),
                                   &RezidaDuvManager::RequestAdmobInterstitialHigh);
}

// Builds a new ad object for each request instead of reloading the old one, so the handlers are
// attached afresh and do not pile up. Called when the configuration arrives and by
// RequestRewardedCR.
void RezidaDuvManager::RequestAdmobRewardedVideo() {
    if (!ShouldProceedForAds()) {
        return;
    }
    if (TarvixAdNetworkIDS::missing(_tarvixAdNetworkIDS._admobRewardedID)) {
        log("Admob Rewarded ID Empty");
        return;
    }
    applyTestId(_tarvixAdNetworkIDS._admobRewardedID, engine::MobileAds::TestRewardedId);
    // Retired ads are freed here, on a later request, and not in their own closing handler, which
    // would destroy an ad while it is still raising an event.
    std::erase_if(retiredRewarded_,
                  [](const std::unique_ptr<engine::RewardedAd>& ad) { return !ad->isShowing(); });
    // The reload comes one second after a show, when the ad is usually still open. For example, an
    // ad shown at 0 s is moved to the retired list at 1 s; if it closes at 30 s, the request at 31
    // s erases it.
    if (AM_rewardedAd && AM_rewardedAd->isShowing()) {
        retiredRewarded_.push_back(std::move(AM_rewardedAd));
    }
    AM_rewardedAd = std::make_unique<engine::RewardedAd>(*_tarvixAdNetworkIDS._admobRewardedID);
    engine::RewardedAd& ad = *AM_rewardedAd;
    // All handlers are attached before loadAd below, so an early result is not missed.
    ad.OnAdLoaded().add([this] { log("HandleRewardedAdLoaded event received"); }, this);
    ad.OnAdFailedToLoad().add(
        [this](const std::string& message) {
            log("HandleRewardedAdFailedToLoad event received with message: " + message);
        },
        this);
    ad.OnAdOpening().add([this] { log("HandleRewardedAdOpening event received"); }, this);
    ad.OnAdFailedToShow().add(
        [this](const std::string& message) {
            log("HandleRewardedAdFailedToShow event received with message: " + message);
        },
        this);
    ad.OnUserEarnedReward().add(
        [this](const engine::Reward& reward) {
            log(fmt::format("HandleRewardedAdRewarded event received for {} {}", reward.amount, reward.type));
            // Done before the callback and whether or not one is stored, so sound is back by the
            // time the game handles the reward.
            engine::AudioListener::setPause(false);
            if (tmpOnRewardedComplete) {
                // A copy: the callback may start another request that replaces the stored one.
                const OnRewardedComplete callback = tmpOnRewardedComplete;
                callback(RewardCompleteState, RewardTag);
            }
        },
        this);
    ad.OnAdClosed().add(
        [this] {
            log("HandleRewardedAdClosed event received");
            // Goes through the delayed sequence because a direct request would replace or erase ad
            // objects from inside this ad's own event.
            startSequence(RequestRewardedCR(AdNetworkName::ADMOB));
        },
        this);
    ad.loadAd(engine::AdRequest{});
}

// When nothing is loaded this only returns false. Unlike the interstitials it asks for no load;
// new rewarded ads come from the configuration event and RequestRewardedCR.
bool RezidaDuvManager::showAdmobRewardedAds() {
    if (!ShouldProceedForAds()) {
        return false;
    }
    if (TarvixAdNetworkIDS::missing(_tarvixAdNetworkIDS._admobRewardedID)) {
        log("AdmobRewarded ID Empty");
        return false;
    }
    if (AM_rewardedAd && AM_rewardedAd->isLoaded()) {
        TarvixAnalyticsManager::Log("showAdmobRewardedAds");
        AM_rewardedAd->show();
        return true;
    }
    return false;
}

// Video network ---------------------------------------------------------------------------------------

void RezidaDuvManager::intializeUnityAds() {
    if (!ShouldProceedForAds()) {
        return;
    }
    if (TarvixAdNetworkIDS::missing(_tarvixAdNetworkIDS._unityAppID)) {
        log("Unity Ads ID Empty");
        return;
    }
    engine::VideoAds::initialize(*_tarvixAdNetworkIDS._unityAppID, _TestMode);
    // A later configuration runs this again. A second registration could deliver each finish twice
    // and so pay a reward twice.
    if (!videoListener_) {
        engine::VideoAds::addListener(this);
        videoListener_ = true;
    }
    engine::VideoAds::load(UnityAdVideoPlacement);
    engine::VideoAds::load(UnityAdRewardPlacement);
    intializeUnityBanner();
}

void RezidaDuvManager::intializeUnityBanner() {
    if (!ShouldProceedForAds()) {
        return;
    }
    // The same record that intializeAdmobBanner uses. Since each network requires itself at the
    // front of the list, at most one of them claims the slot for a given configuration.
    const TarvixBannerMediation* r = adType() ? &adType()->_tarvixBannerMediation : nullptr;
    if (!r || !r->_isEnabled) {
        log("Unity Banner Ad Disbale");
        return;
    }
    if (!startsWith(r->_adNetworkName, AdNetworkName::UNITY)) {
        log("Unity Banner Ad not at No.1 in list");
        return;
    }
    if (TarvixAdNetworkIDS::missing(_tarvixAdNetworkIDS._unityAppID)) {
        log("Unity App Id empty");
        return;
    }
    engine::VideoAds::load(UnityAdBannerPlacement);
    // From here on showBanner and hideBanner address the Unity banner instead of an AdMob view.
    _currentBannerNetwork = AdNetworkName::UNITY;
}

// Checks first and waits afterwards, so a banner that is ready appears at once. Otherwise it looks
// every half second of game time: one that becomes ready after 1.2 s is shown at about 1.5 s.
// There is no limit on the number of checks.
engine::Sequence RezidaDuvManager::ShowBannerWhenReady() {
    while (true) {
        if (engine::VideoAds::isReady(UnityAdBannerPlacement)) {
            // Read when the banner is about to show, so a configuration applied during the wait
            // still counts. Without one the banner goes to the top centre.
            const BannerPosition position =
                adType() ? adType()->_tarvixBannerMediation._position : BannerPosition::Top;
            engine::VideoBanner::setPosition(videoBannerPosition(position));
            engine::VideoBanner::show(UnityAdBannerPlacement);
            co_return;
        }
        co_await engine::wait(0.5f);
    }
}

// False sends ShowInterstitial on to the next network. The next video is loaded by
// RequestInterstitialCR after a successful show, not here.
bool RezidaDuvManager::ShowUnityInterstitial() {
    if (!ShouldProceedForAds()) {
        return false;
    }
    if (TarvixAdNetworkIDS::missing(_tarvixAdNetworkIDS._unityAppID)) {
        log("Unity Ads ID Empty");
        return false;
    }
    if (engine::VideoAds::isReady(UnityAdVideoPlacement)) {
        TarvixAnalyticsManager::Log("ShowUnityInterstitial");
        engine::VideoAds::show();
        return true;
    }
    log("Unity Ad not available");
    return false;
}

void RezidaDuvManager::RequestUnityInterstitial() {
    engine::VideoAds::load(UnityAdVideoPlacement);
}

// A true result means only that the video was started. The reward is decided in onFinish, once the
// network reports how the video ended.
bool RezidaDuvManager::ShowUnityRewardedAds() {
    if (!ShouldProceedForAds()) {
        return false;
    }
    if (TarvixAdNetworkIDS::missing(_tarvixAdNetworkIDS._unityAppID)) {
        log("Unity Ads ID Empty");
        return false;
    }
    if (engine::VideoAds::isReady(UnityAdRewardPlacement)) {
        TarvixAnalyticsManager::Log("ShowUnityRewardedAds");
        engine::VideoAds::show(UnityAdRewardPlacement);
        return true;
    }
    log("Unity Rewarded Ad not available");
    return false;
}

void RezidaDuvManager::RequestUnityRewardedAds() {
    if (!ShouldProceedForAds()) {
        return;
    }
    engine::VideoAds::load(UnityAdRewardPlacement);
}

// For the log only. Shows ask isReady at the moment they need a video, so no readiness state is
// kept here.
void RezidaDuvManager::onReady(const std::string& placementId) {
    log("Unity ads: OnUnityAdsReady " + placementId);
}

void RezidaDuvManager::onError(const std::string& message) {
    logError("Unity ads: OnUnityAdsDidError " + message);
}

void RezidaDuvManager::onStart(const std::string&) {}

// Receives the end of interstitial and rewarded videos alike, so both the result and the placement
// have to be checked before a reward is given.
void RezidaDuvManager::onFinish(const std::string& placementId, engine::ShowResult result) {
    log("Unity Ads: OnUnityAdsDidFinish() " + placementId + std::string(engine::toString(result)));
    // A video that was skipped or failed earns nothing, and the requester is not told, since the
    // callback reports success only.
    if (result != engine::ShowResult::Finished) {
        return;
    }
    engine::AudioListener::setPause(false);
    // With the default placements, finishing "video" pays nothing and finishing "rewardedVideo"
    // calls the stored callback. It is called through a copy for the same reason as in the AdMob
    // reward handler.
    if (tmpOnRewardedComplete && placementId == UnityAdRewardPlacement) {
        const OnRewardedComplete callback = tmpOnRewardedComplete;
        callback(RewardCompleteState, RewardTag);
    }
}

// Cross-promotion interstitial ------------------------------------------------------------------------

void RezidaDuvManager::intializeTarvixVrossPromotion() {
    if (!ShouldProceedForAds()) {
        return;
    }
    CrossPromoInterstitial::_onAdLoaded.add(
        [this](const std::string& t) { CrossPromoInterstitial__onAdLoaded(t); }, this);
    CrossPromoInterstitial::_onAdOpening.add([](const std::string&) {}, this);
    CrossPromoInterstitial::_onAdClosed.add(
        [this](const std::string& t) { CrossPromoInterstitial__onAdClosed(t); }, this);
    // Tells unsubscribeAll that these static events hold callbacks into this object.
    crossPromoConnected_ = true;
}

void RezidaDuvManager::CrossPromoInterstitial__onAdLoaded(const std::string& text) {
    log("_onAdLoaded: " + text);
}

// Undoes what ShowRezidaDuvInterstitial did to the AdMob banner and native rectangle. The hide
// flags are read again now, so a view the game hid while the interstitial was open stays hidden.
void RezidaDuvManager::CrossPromoInterstitial__onAdClosed(const std::string&) {
    _isCrossInterVisible = false;
    if (!_isDevBannerHide && _currentBannerNetwork == AdNetworkName::ADMOB && bannerView) {
        bannerView->show();
    }
    if (!_isDevNativeHide && _currentNativeRectNetwork == AdNetworkName::ADMOB && nativeRectView) {
        nativeRectView->show();
    }
}

// Hides the AdMob banner and native rectangle before its interstitial opens. It touches just the
// views the game wants visible, under the same conditions that the closing handler uses to bring
// them back.
bool RezidaDuvManager::ShowRezidaDuvInterstitial() {
    if (!ShouldProceedForAds()) {
        return false;
    }
    CrossPromoInterstitial* inter = CrossPromoInterstitial::Instance.get();
    if (inter && inter->_isLoaded) {
        if (!_isDevBannerHide && _currentBannerNetwork == AdNetworkName::ADMOB && bannerView) {
            bannerView->hide();
        }
        if (!_isDevNativeHide && _currentNativeRectNetwork == AdNetworkName::ADMOB && nativeRectView) {
            nativeRectView->hide();
        }
        // Set before the interstitial is shown: if closing were reported during that call, setting
        // it afterwards would leave it true and keep showNativeRect from showing anything.
        _isCrossInterVisible = true;
        inter->showInterstitial();
        return true;
    }
    log("TarvixAd Ad not available");
    return false;
}

} // namespace game
