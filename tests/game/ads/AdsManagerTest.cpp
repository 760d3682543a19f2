// The ads manager's mediation walks, reload sequences, banner operations and the rewarded callback
// contract, against the stand-in networks.
#include "SdkTestSupport.h"

#include "game/ads/TarvixAdType.h"
#include "game/crosspromo/CrossPromoInterstitial.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/sdk/MobileAds.h"

#include <nlohmann/json.hpp>

namespace sdktest {
namespace {

using game::AdNetworkName;
using game::PlaceholderName;
using game::RezidaDuvManager;
using nlohmann::json;

// Every AdMob slot and the video network configured; each test sets the walks it needs.
json baseDocument() {
    // The two placeholder objects start empty, so a show call finds its placeholder only after
    // withPlaceholder has added it. Both banners and the native rect are enabled with Admob first
    // in their lists, which gives the three visible views that BannerFlagsAreSharedByBothBanners
    // counts.
    return json::parse(R"({
      "TarvixLogs": true, "AllEnabled": true, "TestMode": false,
      "AdIDs": {"AdmobAppID": "app", "AdmobBannerID": "banner1", "AdmobBannerID2": "banner2",
                "AdmobInterstitialID": "inter", "AdmobInterstitialIDHigh": "inter-high",
                "AdmobRewardedID": "rewarded", "AdmobNativeRectID": "rect", "UnityAppID": "video-game"},
      "AdType": {
        "BanerAd": {"Enabled": true, "Position": "TopCentre", "Size": "Banner", "Network": ["Admob"]},
        "BanerAd2": {"Enabled": true, "Position": "BottomCentre", "Size": "Banner", "Network": ["Admob"]},
        "Interstitial": {"placeholder": {}},
        "Rewarded": {"placeholder": {}},
        "NativeRect": {"Enabled": true, "Position": "BottomLeft", "Size": "MediumRectangle", "Network": ["Admob"]}
      }})");
}

// Takes the document by value and returns the changed copy, so calls can be chained to fill
// several placeholders. The inner braces build an object with the single key Network. A second
// call with the same type and name replaces the entry instead of adding to its list.
json withPlaceholder(json doc, const char* type, const char* name, json networks) {
    doc["AdType"][type]["placeholder"][name] = {{"Network", std::move(networks)}};
    return doc;
}

// Records the two strings of each reward call in order, so a test can check both how often the
// callback ran and what it received.
struct RewardLog {
    std::vector<std::pair<std::string, std::string>> calls;
    game::OnRewardedComplete callback() {
        // The lambda keeps a pointer to this log, so the log must stay alive and in place for as
        // long as the manager may still run the callback.
        return [this](const std::string& s, const std::string& t) { calls.emplace_back(s, t); };
    }
};

class AdsManager : public SdkFixture {
protected:
    RezidaDuvManager& start(const json& doc) {
        boot();
        return configuredAds(doc.dump());
    }
};

// The walk follows the order of the list. The Facebook entry writes its line but puts nothing on
// the screen, so the walk continues to Admob, where the high unit is loaded and therefore serves
// the request.
TEST_F(AdsManager, InterstitialWalkGoesOnPastFacebookToAdmob) {
    RezidaDuvManager& m =
        start(withPlaceholder(baseDocument(), "Interstitial", "PauseBtn", {"Facebook", "Admob"}));
    m.ShowInterstitial(PlaceholderName::PauseBtn);
    EXPECT_TRUE(logged("ShowInterstitial(): PlaceholderName PauseBtn Found"));
    EXPECT_TRUE(logged("ShowInterstitial(): Adnetwork FACEBOOK Found"));
    EXPECT_TRUE(logged("ShowInterstitial_High(): Adnetwork ADMOB Found"));
    EXPECT_TRUE(sdk().fullScreenShowing());
    EXPECT_EQ(sdk().fullScreenKind(), "interstitial");
}

TEST_F(AdsManager, HighInterstitialFirstAndReloadedOneRealSecondLater) {
    boot();
    sdk().adsBehaviour().adSeconds = 0.5; // closed again before the reload
    RezidaDuvManager& m =
        configuredAds(withPlaceholder(baseDocument(), "Interstitial", "Location2", {"Admob"}).dump());
    // Both units must be loaded before the show; otherwise the checks below could not tell a
    // preference for the high one from a lack of choice.
    ASSERT_TRUE(m.AM_Interstitial->isLoaded());
    ASSERT_TRUE(m.AM_InterstitialHigh->isLoaded());
    EXPECT_EQ(count("AM_Interstitial_High_OnAdLoaded "), 1);

    engine::Time::setTimeScale(0.001f); // the reload runs on real time, not game time
    m.ShowInterstitial(PlaceholderName::Location2);
    EXPECT_TRUE(m._isHighECP);
    EXPECT_FALSE(m.AM_InterstitialHigh->isLoaded());
    EXPECT_TRUE(m.AM_Interstitial->isLoaded()); // the normal one was not used

    // With no latency left, the second loaded line appears as soon as the reload is requested, so
    // the two waits below measure the reload delay alone.
    sdk().adsBehaviour().loadLatencySeconds = 0;
    // These are 18 frames of 0.05 s, just short of the 1 s delay; the 6 frames of the next wait
    // bring the total to 1.2 s and past it. Counted in game time, a scale of 0.001 would stretch
    // the delay to 1000 s.
    seconds(0.9);
    EXPECT_EQ(count("AM_Interstitial_High_OnAdLoaded "), 1);
    seconds(0.3);
    EXPECT_EQ(count("AM_Interstitial_High_OnAdLoaded "), 2);
    EXPECT_TRUE(m.AM_InterstitialHigh->isLoaded());
}

TEST_F(AdsManager, NormalInterstitialWhenTheHighOneIsMissing) {
    json doc = withPlaceholder(baseDocument(), "Interstitial", "HomeBtn", {"Admob"});
    // Without this key the high slot is never filled, so the same show call falls back to the
    // normal unit and _isHighECP stays false.
    doc["AdIDs"].erase("AdmobInterstitialIDHigh");
    RezidaDuvManager& m = start(doc);
    m.ShowInterstitial(PlaceholderName::HomeBtn);
    EXPECT_TRUE(logged("AdmobInterstitial_High ID Empty"));
    EXPECT_TRUE(logged("ShowInterstitial(): Adnetwork ADMOB Found"));
    EXPECT_FALSE(m._isHighECP);
    EXPECT_TRUE(sdk().fullScreenShowing());
}

TEST_F(AdsManager, FailedInterstitialIsRequestedAgainByTheNextShow) {
    boot();
    // A fill of 0 makes each load fail with "No fill". It has to be set before configuredAds,
    // because the first request goes out while the document is applied.
    sdk().adsBehaviour().fill = 0;
    json doc = withPlaceholder(baseDocument(), "Interstitial", "RetryBtn", {"Admob"});
    RezidaDuvManager& m = configuredAds(doc.dump());
    EXPECT_EQ(count("AM_Interstitial_OnAdFailedToLoad No fill"), 1);
    sdk().adsBehaviour().fill = 1;
    // Nothing is loaded at this point, so this call shows no ad, but it does send a new request.
    // With fill back at 1 that request succeeds within the next second, and the second show finds
    // the ad.
    m.ShowInterstitial(PlaceholderName::RetryBtn);
    EXPECT_FALSE(sdk().fullScreenShowing());
    seconds(1.0);
    EXPECT_TRUE(m.AM_Interstitial->isLoaded());
    m.ShowInterstitial(PlaceholderName::RetryBtn);
    EXPECT_TRUE(sdk().fullScreenShowing());
}

// Covers the ways a request can end without an ad: a network with no interstitial branch, an
// interstitial placeholder absent from the document, and the same for rewarded video. They differ
// in what they log, and none may raise an alert.
TEST_F(AdsManager, UnknownNetworksAndPlaceholdersAreLogged) {
    json doc =
        withPlaceholder(baseDocument(), "Interstitial", "SettingsBtn", {"Vungle", "Applovin", "IronSource"});
    RezidaDuvManager& m = start(doc);
    m.ShowInterstitial(PlaceholderName::SettingsBtn);
    EXPECT_TRUE(
        logged("ShowInterstitial(): Adnetwork VUNGLE Not Found Write in Json Server File or in Code"));
    // Network names appear in upper case in the log, so this search would find a line about the
    // second entry if one had been written.
    EXPECT_FALSE(logged("Adnetwork APPLOVIN"));
    EXPECT_FALSE(sdk().fullScreenShowing());
    m.ShowInterstitial(PlaceholderName::GamePlayFail);
    EXPECT_TRUE(logged(
        "ShowInterstitial(): PlaceholderName GamePlayFail Not Found Write in Json Server File or in Code"));
    // An empty callback is accepted here. A missing placeholder ends the request with a log line
    // only, whereas a configured one whose networks have nothing to offer raises the alert, as
    // RewardedWalkWithNothingToShowEndsWithTheAlert checks.
    m.ShowRewardedVideo(PlaceholderName::RewardedLocation3, m, {});
    EXPECT_TRUE(logged("ShowRewardedVideo(): PlaceholderName RewardedLocation3 Not Found Write in Json "
                       "Server File or in Code"));
    EXPECT_TRUE(sdk().alerts().empty());
}

// For rewarded video a RezidaDuv entry stops the walk, so the Admob entry behind it is never tried
// although its identifier is configured. The interstitial walk differs: there a RezidaDuv entry
// without an ad passes the request on to Admob.
TEST_F(AdsManager, RewardedWalkEndsAtAnUnservedEntryWithoutAlert) {
    RezidaDuvManager& m =
        start(withPlaceholder(baseDocument(), "Rewarded", "Location4", {"RezidaDuv", "Admob"}));
    RewardLog rewards;
    m.ShowRewardedVideo(PlaceholderName::Location4, m, rewards.callback());
    EXPECT_TRUE(
        logged("ShowRewardedVideo(): Adnetwork REZIDADUV Not Found Write in Json Server File or in Code"));
    EXPECT_FALSE(logged("ShowRewardedVideo(): Adnetwork ADMOB Found"));
    EXPECT_FALSE(sdk().fullScreenShowing());
    EXPECT_TRUE(sdk().alerts().empty());
    EXPECT_TRUE(m.tmpOnRewardedComplete != nullptr); // stored once the request passed the ads test
}

// The only entry offers no video and the walk runs off the end of its list. That case alone tells
// the player, with exactly one alert, and the reward callback must stay silent.
TEST_F(AdsManager, RewardedWalkWithNothingToShowEndsWithTheAlert) {
    RezidaDuvManager& m = start(withPlaceholder(baseDocument(), "Rewarded", "Location1", {"Applovin"}));
    RewardLog rewards;
    m.ShowRewardedVideo(PlaceholderName::Location1, m, rewards.callback());
    seconds(3);
    ASSERT_EQ(sdk().alerts().size(), 1u);
    EXPECT_EQ(sdk().alerts()[0], "Rewarded video not available, Try again later.");
    EXPECT_TRUE(rewards.calls.empty());
}

TEST_F(AdsManager, AdmobRewardCallsBackOnceAndReloadsTwice) {
    // Unity is listed second to show that the walk stops at the first network able to serve: its
    // line must not appear once Admob has shown its ad.
    RezidaDuvManager& m =
        start(withPlaceholder(baseDocument(), "Rewarded", "LvlRetryRewarded", {"Admob", "Unity"}));
    EXPECT_EQ(count("HandleRewardedAdLoaded event received"), 1);
    // Audio is paused by hand so that the check after the ad can tell whether the manager released
    // it.
    engine::AudioListener::setPause(true);
    RewardLog rewards;
    m.ShowRewardedVideo(PlaceholderName::LvlRetryRewarded, m, rewards.callback());
    EXPECT_TRUE(logged("ShowRewardedVideo(): Adnetwork ADMOB Found"));
    EXPECT_FALSE(logged("ShowRewardedVideo(): Adnetwork UNITY Found"));
    ASSERT_EQ(sdk().fullScreenKind(), "rewarded");
    // The reload 1 s after the show replaces the ad while it is still on screen; its reward must
    // still arrive (the stand-in's ad lasts 2 s).
    seconds(4);
    ASSERT_EQ(rewards.calls.size(), 1u);
    EXPECT_EQ(rewards.calls[0].first, "incentivized_result_complete");
    EXPECT_EQ(rewards.calls[0].second, "Tarvix_rewardedReceiveReward");
    EXPECT_FALSE(engine::AudioListener::paused());
    EXPECT_TRUE(logged("HandleRewardedAdRewarded event received for 1 reward"));
    EXPECT_TRUE(logged("HandleRewardedAdClosed event received"));
    EXPECT_EQ(count("HandleRewardedAdLoaded event received"), 3); // first load + two reloads
    // After both reloads an ad is ready again, so the next request would not have to wait for a
    // load.
    EXPECT_TRUE(m.AM_rewardedAd->isLoaded());
}

// A skipped ad still reports that it closed but reports no reward, so a close event alone must
// never pay the player. The outcome is set before configuredAds, ahead of the first load.
TEST_F(AdsManager, SkippedAdmobVideoCallsNothing) {
    boot();
    sdk().adsBehaviour().outcome = engine::AdOutcome::Skip;
    RezidaDuvManager& m =
        configuredAds(withPlaceholder(baseDocument(), "Rewarded", "Location1", {"Admob"}).dump());
    RewardLog rewards;
    m.ShowRewardedVideo(PlaceholderName::Location1, m, rewards.callback());
    seconds(4);
    EXPECT_TRUE(rewards.calls.empty());
    EXPECT_TRUE(logged("HandleRewardedAdClosed event received"));
}

TEST_F(AdsManager, VideoNetworkRewardOnlyWhenFinished) {
    json doc = withPlaceholder(baseDocument(), "Rewarded", "RewardedLocation2", {"Unity"});
    boot();
    RezidaDuvManager& m = configuredAds(doc.dump());
    RewardLog rewards;

    sdk().videoBehaviour().outcome = engine::AdOutcome::Skip;
    m.ShowRewardedVideo(PlaceholderName::RewardedLocation2, m, rewards.callback());
    EXPECT_TRUE(logged("ShowRewardedVideo(): Adnetwork UNITY Found"));
    // These 70 frames cover both the video and the reload, so the second show further down finds a
    // video ready.
    seconds(3.5);
    EXPECT_TRUE(logged("Unity Ads: OnUnityAdsDidFinish() rewardedVideoSkipped"));
    EXPECT_TRUE(rewards.calls.empty());

    // Reloaded 1 s after the show; this time it is watched to the end.
    sdk().videoBehaviour().outcome = engine::AdOutcome::Complete;
    m.ShowRewardedVideo(PlaceholderName::RewardedLocation2, m, rewards.callback());
    seconds(3.5);
    // Both shows write to the same log, so a size of 1 proves that the finished video paid once
    // and that the skipped one added nothing, even late.
    ASSERT_EQ(rewards.calls.size(), 1u);
    EXPECT_EQ(rewards.calls[0].first, "incentivized_result_complete");
    EXPECT_TRUE(logged("Unity Ads: OnUnityAdsDidFinish() rewardedVideoFinished"));
}

TEST_F(AdsManager, VideoInterstitialReleasesAudioWithoutReward) {
    json doc = withPlaceholder(baseDocument(), "Interstitial", "MainMenuPlay", {"Unity"});
    doc = withPlaceholder(doc, "Rewarded", "MainMenuRewarded", {"Unity"});
    RezidaDuvManager& m = start(doc);
    RewardLog rewards;
    // A callback is put in place by hand, as if left over from an earlier rewarded request.
    // Without one, the empty log at the end would prove nothing, since a video interstitial
    // finishing would have no callback to run.
    m.tmpOnRewardedComplete = rewards.callback();
    engine::AudioListener::setPause(true);
    m.ShowInterstitial(PlaceholderName::MainMenuPlay);
    EXPECT_TRUE(logged("ShowInterstitial(): Adnetwork UNITY Found"));
    seconds(3.5);
    EXPECT_TRUE(logged("Unity Ads: OnUnityAdsDidFinish() videoFinished"));
    // The pause is lifted when the video finishes, whether or not the video was a rewarded one.
    EXPECT_FALSE(engine::AudioListener::paused());
    EXPECT_TRUE(rewards.calls.empty());
}

TEST_F(AdsManager, AdsDisabledKeepsTheStoredCallback) {
    RezidaDuvManager& m = start(withPlaceholder(baseDocument(), "Rewarded", "Location1", {"Admob"}));
    RewardLog first;
    RewardLog second;
    m.ShowRewardedVideo(PlaceholderName::GamePlayFail, m, first.callback()); // not configured: stored anyway
    // Switched off only after the first request has stored its callback. The second request must
    // then return before it reaches the line that stores, or it would replace the first callback.
    m._AllEnabled = false;
    m.ShowRewardedVideo(PlaceholderName::Location1, m, second.callback());
    EXPECT_TRUE(logged("Ads are disabled From Server"));
    // Runs whichever callback is stored to learn whose it is: the first log grows to 1 entry and
    // the second stays empty.
    m.tmpOnRewardedComplete("incentivized_result_complete", "tag");
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_TRUE(second.calls.empty());
    EXPECT_TRUE(sdk().alerts().empty());
}

// One hide flag serves both banners, while visibility belongs to each view. Showing one banner
// therefore clears the flag for both but leaves the other view as it was.
TEST_F(AdsManager, BannerFlagsAreSharedByBothBanners) {
    RezidaDuvManager& m = start(baseDocument());
    // The two banners and the native rect. Hiding both banners leaves 1, and showing the second
    // brings the count to 2.
    ASSERT_EQ(sdk().shownBanners().size(), 3u);
    m.hideBanner();
    m.hideBanner2();
    EXPECT_TRUE(m._isDevBannerHide);
    EXPECT_EQ(sdk().shownBanners().size(), 1u);
    m.showBanner2();
    EXPECT_FALSE(m._isDevBannerHide);
    EXPECT_EQ(sdk().shownBanners().size(), 2u);
    EXPECT_FALSE(m.bannerView->isVisible());

    // After destroyBanner the view object can still be queried, but showBanner no longer brings it
    // up, and the current network stays ADMOB.
    m.destroyBanner();
    m.showBanner();
    EXPECT_FALSE(m.bannerView->isVisible());
    EXPECT_EQ(m._currentBannerNetwork, AdNetworkName::ADMOB);

    m.hideNativeRect();
    EXPECT_TRUE(m._isDevNativeHide);
    // Set by hand to stand for a cross-promotion interstitial on the screen. showNativeRect then
    // clears _isDevNativeHide, which records that the game wants the view, but leaves it hidden;
    // once the flag is down, the same call shows it.
    m._isCrossInterVisible = true;
    m.showNativeRect();
    EXPECT_FALSE(m._isDevNativeHide);
    EXPECT_FALSE(m.nativeRectView->isVisible());
    m._isCrossInterVisible = false;
    m.showNativeRect();
    EXPECT_TRUE(m.nativeRectView->isVisible());
}

TEST_F(AdsManager, TestModeReplacesTheIdentifiers) {
    json doc = baseDocument();
    doc["TestMode"] = true;
    RezidaDuvManager& m = start(doc);
    EXPECT_EQ(m.bannerView->unitId(), engine::MobileAds::TestBannerId);
    // The replacement also reaches the stored identifiers, not just the views, so later code that
    // reads them gets the test values too.
    EXPECT_EQ(m._tarvixAdNetworkIDS._admobBannerID, std::string(engine::MobileAds::TestBannerId));
    EXPECT_EQ(m._tarvixAdNetworkIDS._admobAppID, std::string(engine::MobileAds::TestAppId));
    // The high slot receives the same test identifier as a normal interstitial.
    EXPECT_EQ(m.AM_InterstitialHigh->unitId(), engine::MobileAds::TestInterstitialId);
    EXPECT_EQ(m.AM_rewardedAd->unitId(), engine::MobileAds::TestRewardedId);
    EXPECT_EQ(engine::MobileAds::appId(), engine::MobileAds::TestAppId);
    EXPECT_TRUE(engine::VideoAds::testMode());
}

TEST_F(AdsManager, MissingIdentifiersLeaveTheirSlotsEmpty) {
    json doc = baseDocument();
    // An empty object removes all identifiers at once. The second banner and the native rect get a
    // further reason to refuse below, and the lines expected for them name that reason, the switch
    // or the list order, rather than the missing identifier.
    doc["AdIDs"] = json::object();
    doc["AdType"]["BanerAd2"]["Enabled"] = false;
    doc["AdType"]["NativeRect"]["Network"] = {"Unity", "Admob"};
    RezidaDuvManager& m = start(doc);
    for (const char* line :
         {"Admob App Id empty", "AdmobBanner Id empty", "Banner Ad2 Disbale", "AdmobInterstitial ID Empty",
          "AdmobInterstitial_High ID Empty", "Admob Rewarded ID Empty",
          "Admob Native Rect Ad not at No.1 in list", "Unity Ads ID Empty"}) {
        EXPECT_TRUE(logged(line)) << line;
    }
    EXPECT_EQ(m._currentBannerNetwork, AdNetworkName::NONE);
    EXPECT_TRUE(sdk().shownBanners().empty());
}

// Each AdMob banner slot refuses with its own line and leaves only its own view unmade.
TEST_F(AdsManager, EachBannerSlotRefusesWithItsOwnLine) {
    // One row for each slot: where its settings stand in the document, which view it fills, and
    // the line expected for each of its three reasons to refuse.
    struct Slot {
        const char* record;
        const char* idKey;
        // A pointer to member, so that one loop can read each slot's view from whichever manager
        // the current pass has built.
        std::unique_ptr<engine::BannerView> RezidaDuvManager::*view;
        const char* disabled;
        const char* notFirst;
        const char* idEmpty;
    };
    const Slot slots[] = {
        {"BanerAd", "AdmobBannerID", &RezidaDuvManager::bannerView, "Banner Ad Disbale",
         "Admob Banner Ad not at No.1 in list", "AdmobBanner Id empty"},
        {"BanerAd2", "AdmobBannerID2", &RezidaDuvManager::bannerView2, "Banner Ad2 Disbale",
         "Admob Banner2 Ad not at No.1 in list", "AdmobBanner2 Id empty"},
        {"NativeRect", "AdmobNativeRectID", &RezidaDuvManager::nativeRectView, "Admob Native Rect Disbale",
         "Admob Native Rect Ad not at No.1 in list", "Admob Native Rect Id empty"},
    };
    for (const Slot& slot : slots) {
        // The three faults are changes to a fresh base document, so each of the nine passes has
        // exactly one thing wrong. The lambdas refer to slot and must not outlive this turn of the
        // loop.
        const std::vector<std::pair<const char*, std::function<void(json&)>>> faults = {
            {slot.disabled, [&](json& d) { d["AdType"][slot.record]["Enabled"] = false; }},
            {slot.notFirst,
             [&](json& d) {
                 d["AdType"][slot.record]["Network"] = {"Unity", "Admob"};
             }},
            {slot.idEmpty, [&](json& d) { d["AdIDs"].erase(slot.idKey); }},
        };
        for (const auto& [line, fault] : faults) {
            SCOPED_TRACE(line);
            json doc = baseDocument();
            fault(doc);
            RezidaDuvManager& m = start(doc);
            // Whole lines: "Banner Ad Disbale" is also inside the video banner's line.
            const auto mine = [](const char* text) {
                return "TarvixLogsManager: RezidaDuvManager: " + std::string(text);
            };
            EXPECT_EQ(count(mine(line)), 1);
            for (const Slot& other : slots) {
                // Addresses are compared, so only the faulty slot may lack its view. With the
                // fault in BanerAd2, bannerView2 is null while bannerView and nativeRectView
                // exist.
                EXPECT_EQ(bool(m.*other.view), &other != &slot) << other.record;
                if (&other != &slot) {
                    EXPECT_FALSE(logged(mine(other.disabled)));
                    EXPECT_FALSE(logged(mine(other.notFirst)));
                    EXPECT_FALSE(logged(mine(other.idEmpty)));
                }
            }
            // Each pass needs its own engine, log and static state, or lines from an earlier fault
            // would spoil the counts. The manager reference is invalid from here on. The final
            // SetUp leaves the fixture as the framework's own TearDown expects it.
            TearDown();
            SetUp();
        }
    }
}

TEST_F(AdsManager, VideoBannerWaitsForItsPlacementInGameTime) {
    json doc = baseDocument();
    doc["AdType"]["BanerAd"]["Network"] = {"Unity", "Admob"};
    doc["AdType"]["BanerAd"]["Position"] = "BottomRight";
    boot();
    // Must precede configuredAds, which starts the load. The settle time of 0.1 s is only 2
    // frames, so the placement is still loading when showBanner is called.
    sdk().videoBehaviour().loadLatencySeconds = 2.0;
    RezidaDuvManager& m = configuredAds(doc.dump(), 0.1);
    EXPECT_TRUE(logged("Admob Banner Ad not at No.1 in list"));
    EXPECT_EQ(m._currentBannerNetwork, AdNetworkName::UNITY);
    EXPECT_FALSE(m.bannerView);

    engine::Time::setTimeScale(0);
    m.showBanner();
    // Longer than the 2 s latency, so the placement becomes ready during this wait. What still
    // holds the banner back is the poll, which advances with game time; 0.6 s at normal speed is
    // then enough for it to notice.
    seconds(3);
    EXPECT_FALSE(engine::VideoBanner::isVisible()); // game time stopped: the poll waits
    engine::Time::setTimeScale(1);
    seconds(0.6);
    EXPECT_TRUE(engine::VideoBanner::isVisible());
    EXPECT_EQ(engine::VideoBanner::position(), engine::VideoBannerPosition::BottomRight);
    m.hideBanner();
    EXPECT_FALSE(engine::VideoBanner::isVisible());
}

TEST_F(AdsManager, CrossPromotionInterstitialTakesTheScreenFromTheAdmobViews) {
    json doc = withPlaceholder(baseDocument(), "Interstitial", "MainMenuPlay", {"RezidaDuv", "Admob"});
    boot();
    engine::GameObject& go = engine::GameObject::create("CrossPromo");
    auto& inter = go.addComponent<game::CrossPromoInterstitial>();
    RezidaDuvManager& m = configuredAds(doc.dump());
    ASSERT_TRUE(m.bannerView->isVisible());

    // Nothing loaded yet: the walk goes on to AdMob.
    m.ShowInterstitial(PlaceholderName::MainMenuPlay);
    EXPECT_TRUE(logged("TarvixAd Ad not available"));
    EXPECT_TRUE(sdk().fullScreenShowing());
    // Lets the Admob ad finish, so that the next request starts with a free screen.
    seconds(3);

    // The loaded state and its event are produced by hand, so no download is needed. With them in
    // place, the same request is served by the first entry of the walk.
    inter._isLoaded = true;
    game::CrossPromoInterstitial::_onAdLoaded.raise("Interstitial");
    EXPECT_TRUE(logged("_onAdLoaded: Interstitial"));
    m.ShowInterstitial(PlaceholderName::MainMenuPlay);
    EXPECT_TRUE(m._isCrossInterVisible);
    EXPECT_FALSE(m.bannerView->isVisible());
    EXPECT_FALSE(m.nativeRectView->isVisible());
    EXPECT_TRUE(m.bannerView2->isVisible()); // the second banner stays
    m.showNativeRect();
    EXPECT_FALSE(m.nativeRectView->isVisible());
    m.hideBanner(); // the game hides the banners meanwhile

    // Closing restores what the game last asked for, not what was visible before. The native rect
    // returns because its latest call was a show; the banner stays hidden because hideBanner came
    // while the interstitial was up.
    inter.hideInterstitial();
    EXPECT_FALSE(m._isCrossInterVisible);
    EXPECT_FALSE(m.bannerView->isVisible());
    EXPECT_TRUE(m.nativeRectView->isVisible());
}

TEST_F(AdsManager, UnconfiguredManagerTreatsEveryRequestAsNotFound) {
    boot();
    RezidaDuvManager& m = addAds();
    // No document has been applied, so the switch is turned on by hand; otherwise the requests
    // could stop at the disabled test before any placeholder lookup.
    m._AllEnabled = true;
    m.ShowInterstitial(PlaceholderName::Location2);
    m.ShowRewardedVideo(PlaceholderName::Location1, m, {});
    // No views have been made at this point, so these two calls must cope with empty slots.
    m.showBanner();
    m.showNativeRect();
    EXPECT_TRUE(logged("PlaceholderName Location2 Not Found"));
    EXPECT_TRUE(logged("PlaceholderName Location1 Not Found"));
    EXPECT_TRUE(sdk().alerts().empty());
}

} // namespace
} // namespace sdktest
