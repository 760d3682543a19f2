#pragma once
// The one component through which the game shows advertisements. Game code names a placeholder, never
// a network: the manager looks the placeholder up in the configuration fetched at start and tries the
// configured networks in order until one shows an ad. Its object survives scene loads.
//
// Rewarded videos call back only on success, with adState "incentivized_result_complete"; there is
// no failure callback. All operations run on the main thread.
#include "game/ads/AdsEnums.h"
#include "game/ads/TarvixAdNetworkIDS.h"
#include "game/ads/TarvixAdType.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/HttpClient.h"
#include "engine/sdk/BannerView.h"
#include "engine/sdk/InterstitialAd.h"
#include "engine/sdk/RewardedAd.h"
#include "engine/sdk/VideoAds.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The rewarded-video callback: (adState, adTag).
using OnRewardedComplete = std::function<void(const std::string& adState, const std::string& adTag)>;

class RezidaDuvManager : public engine::Component, public engine::VideoAdsListener {
public:
    inline static const std::string RewardCompleteState = "incentivized_result_complete";
    inline static const std::string RewardTag = "Tarvix_rewardedReceiveReward";
    inline static const std::string RewardedNotAvailable = "Rewarded video not available, Try again later.";

    // Configuration (scene data gives the initial flags; the fetch overwrites them).
    bool _TarvixLogs = false;
    bool _AllEnabled = false;
    bool _TestMode = false;
    // Absent until a configuration has been applied (treated as no placeholders and no networks).
    std::optional<TarvixAdType> _tarvixAdType;
    TarvixAdNetworkIDS _tarvixAdNetworkIDS;

    bool _isDevBannerHide = false;
    bool _isDevNativeHide = false;
    bool _isCrossInterVisible = false;
    bool _isHighECP = false;
    OnRewardedComplete tmpOnRewardedComplete;
    std::string UnityAdRewardPlacement = "rewardedVideo";
    std::string UnityAdVideoPlacement = "video";
    std::string UnityAdBannerPlacement = "Banner";
    std::unique_ptr<engine::BannerView> bannerView;
    std::unique_ptr<engine::BannerView> bannerView2;
    std::unique_ptr<engine::BannerView> nativeRectView;
    std::unique_ptr<engine::InterstitialAd> AM_Interstitial;
    std::unique_ptr<engine::InterstitialAd> AM_InterstitialHigh;
    std::unique_ptr<engine::RewardedAd> AM_rewardedAd;
    AdNetworkName _currentBannerNetwork = AdNetworkName::NONE;
    AdNetworkName _currentBannerNetwork2 = AdNetworkName::NONE;
    AdNetworkName _currentNativeRectNetwork = AdNetworkName::NONE;

    template <class D>
    static void describe(D& d) {
        d.field("_TarvixLogs", &RezidaDuvManager::_TarvixLogs);
        d.field("_AllEnabled", &RezidaDuvManager::_AllEnabled);
        d.field("_TestMode", &RezidaDuvManager::_TestMode);
        d.field("UnityAdRewardPlacement", &RezidaDuvManager::UnityAdRewardPlacement);
        d.field("UnityAdVideoPlacement", &RezidaDuvManager::UnityAdVideoPlacement);
        d.field("UnityAdBannerPlacement", &RezidaDuvManager::UnityAdBannerPlacement);
        d.method("showBanner", &RezidaDuvManager::showBanner);
        d.method("hideBanner", &RezidaDuvManager::hideBanner);
        d.method("destroyBanner", &RezidaDuvManager::destroyBanner);
        d.method("showBanner2", &RezidaDuvManager::showBanner2);
        d.method("hideBanner2", &RezidaDuvManager::hideBanner2);
        d.method("destroyBanner2", &RezidaDuvManager::destroyBanner2);
        d.method("showNativeRect", &RezidaDuvManager::showNativeRect);
        d.method("hideNativeRect", &RezidaDuvManager::hideNativeRect);
        d.method("destroyNativeRect", &RezidaDuvManager::destroyNativeRect);
    }

    // Sees every request the game makes (operation name, placeholder; NONE for banner operations),
    // before any configuration check. For tests of the callers; reset between tests.
    inline static std::function<void(std::string_view operation, PlaceholderName placeholder)>
        requestObserver;

    ~RezidaDuvManager() override;

    // The registered manager; when none is registered the loaded scenes are searched for one, which is
    // registered with diagnostics on and survives scene loads. Null when there is none.
    static RezidaDuvManager* Instance();
    // The registered manager without searching (the log gate's view). Null when none.
    static RezidaDuvManager* registered();

    void ShowInterstitial(PlaceholderName placeholderName);
    // The callback belongs to `requester`: it is called only while that component exists, so a reward
    // that arrives after the requesting scene is gone is dropped instead of reaching freed state.
    void ShowRewardedVideo(PlaceholderName placeholderName, engine::Component& requester,
                           OnRewardedComplete rewardedcallback);
    void showBanner();
    void hideBanner();
    void destroyBanner();
    void showBanner2();
    void hideBanner2();
    void destroyBanner2();
    void showNativeRect();
    void hideNativeRect();
    void destroyNativeRect();
    bool ShouldProceedForAds();

    // The configuration fetch: a blocking GET with the fetch timeout, and the built-in default.
    engine::HttpResponse GetAdsJson(const std::string& url);
    void ReadJsonAdsDataFromFile();

    // Called by the configuration event.
    void IntializeAdnetworks();

    // Network adapters -----------------------------------------------------------------------------
    void intializeAdmobAppID();
    void intializeAdmobBanner();
    void intializeAdmobBanner2();
    void intializeAdmobInterstitial();
    void intializeAdmobInterstitialHigh();
    void intializeAdmobNativeRect();
    void RequestAdmobBanner();
    void RequestAdmobBanner2();
    void RequestAdmobNativeRect();
    void RequestAdmobInterstitial();
    void RequestAdmobInterstitialHigh();
    void RequestAdmobRewardedVideo();
    bool showAdmobInterstitial();
    bool showAdmobInterstitialHigh();
    bool showAdmobRewardedAds();
    void intializeUnityAds();
    void intializeUnityBanner();
    bool ShowUnityInterstitial();
    void RequestUnityInterstitial();
    bool ShowUnityRewardedAds();
    void RequestUnityRewardedAds();
    void intializeTarvixVrossPromotion();
    bool ShowRezidaDuvInterstitial();
    void CrossPromoInterstitial__onAdLoaded(const std::string& text);
    void CrossPromoInterstitial__onAdClosed(const std::string& text);

    // Video network listener.
    void onReady(const std::string& placementId) override;
    void onError(const std::string& message) override;
    void onStart(const std::string& placementId) override;
    void onFinish(const std::string& placementId, engine::ShowResult result) override;

    // Timed sequences (real time for the reloads, game time for the banner poll).
    engine::Sequence RequestInterstitialCR(AdNetworkName network);
    engine::Sequence RequestRewardedCR(AdNetworkName network);
    engine::Sequence ShowBannerWhenReady();

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void AdMediationServerController_onPopulateRezidaDuvParmsCallback();
    void log(std::string_view text);
    void logError(std::string_view text);
    // The start of every operation the game calls: reported to the observer, refused while ads are off.
    bool beginOperation(std::string_view operation, PlaceholderName placeholder = PlaceholderName::NONE);
    // The placeholder a show walks, logged as found or not under the operation's name.
    const PlaceHolder* findLoggedPlaceholder(std::string_view operation, const std::vector<PlaceHolder>* list,
                                             PlaceholderName name);
    void destroyView(std::string_view operation, const std::unique_ptr<engine::BannerView>& view);

    // The AdMob banner slots (banner, second banner, native rectangle) and interstitials (normal, high)
    // work alike; each passes its own record, identifier, view and texts.
    struct BannerSlotTexts {
        std::string_view disabled; // the slot's record is off or absent
        std::string_view notFirst; // AdMob does not lead the slot's network list
        std::string_view idEmpty;
    };
    // Makes the slot's view when its record asks for AdMob; false (with the reason logged) otherwise.
    bool makeAdmobBannerView(const TarvixBannerMediation* record, std::optional<std::string>& id,
                             const BannerSlotTexts& texts, std::unique_ptr<engine::BannerView>& view);
    void requestAdmobView(engine::BannerView* view, AdNetworkName& slotNetwork);
    void requestAdmobInterstitialAd(engine::InterstitialAd* ad, std::string_view eventPrefix);
    bool showAdmobInterstitialAd(const std::optional<std::string>& id, std::string_view idEmptyText,
                                 engine::InterstitialAd* ad, void (RezidaDuvManager::*request)());
    // Overwrites an AdMob identifier with the published test one when test mode is on.
    void applyTestId(std::optional<std::string>& id, std::string_view testId);
    void unsubscribeAll();

    const TarvixAdType* adType() const { return _tarvixAdType ? &*_tarvixAdType : nullptr; }

    // Replaced rewarded ads that are still on screen: they must live until they close, or their
    // reward would be lost when a reload replaces them mid-show.
    std::vector<std::unique_ptr<engine::RewardedAd>> retiredRewarded_;
    bool listening_ = false;
    bool videoListener_ = false;
    bool crossPromoConnected_ = false;
    inline static engine::Ref<RezidaDuvManager> _instance;
};

} // namespace game
