// The three cross-promotion displays fed through the server controller's events: what they show,
// when they rotate, what a click opens and logs, and the interstitial's place in the ads walk.
#include "tests/game/ads/SdkTestSupport.h"

#include "game/crosspromo/CrossPromoBanner.h"
#include "game/crosspromo/CrossPromoClientController.h"
#include "game/crosspromo/CrossPromoInterstitial.h"
#include "game/crosspromo/CrossPromotionServerController.h"

#include "game/frontend/menuNavigation.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceServices.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

#include <nlohmann/json.hpp>

namespace sdktest {
namespace {

using game::AppDetails;
using game::CrossPromoBanner;
using game::CrossPromoClientController;
using game::CrossPromoInterstitial;
using game::CrossPromotionServerController;
using game::ScreeName;

// Builds a list as the server controller's events carry it. The package name also serves as the
// sprite's name and the end of the store link, so a test can tell from any of the three which app
// is on display.
std::vector<AppDetails> apps(std::initializer_list<const char*> packages) {
    std::vector<AppDetails> out;
    for (const char* p : packages) {
        auto texture = engine::Texture::white(p);
        auto sprite = std::make_shared<engine::Sprite>(p, 2, 2, texture);
        out.emplace_back(std::string("market://details?id=") + p, sprite, p);
    }
    return out;
}

engine::GameObject& child(engine::GameObject& parent, const char* name) {
    engine::GameObject& go = engine::GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    return go;
}

// Drives the displays without a server by raising the controller's static events directly.
// Analytics names collect in events and opened links in the device services, so a test can check
// what was shown, logged and opened.
class Displays : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        boot();
        // opened() reads its list from this service, so it has to be installed before a display
        // handles a click.
        engine::DeviceServices::install(engine());
        addAnalytics();
        ads = &addAds(); // diagnostics on, so the displays' lines are written
        game::TarvixAnalyticsManager::eventObserver = [this](std::string_view e) { events.emplace_back(e); };
    }
    void TearDown() override {
        // The observer is static and captures this fixture, so it is cleared before the base class
        // tears down.
        game::TarvixAnalyticsManager::eventObserver = nullptr;
        SdkFixture::TearDown();
    }

    // A display object: the component on a root, its panel, and a button with an image in the panel.
    template <class T>
    T& display(const char* name) {
        // The references must be wired before the frame at the end, because the start that runs in
        // it attaches the click handler to the button. A second display of a type that allows just
        // one is destroyed in that same frame, and the returned reference must then not be used.
        engine::GameObject& root = engine::GameObject::create(name);
        engine::GameObject& panel = child(root, "Panel");
        panel.addComponent<engine::RectTransform>();
        engine::GameObject& button = child(panel, "Button");
        button.addComponent<engine::Image>();
        auto& b = button.addComponent<engine::Button>();
        T& c = root.addComponent<T>();
        // The interstitial names its panel and button differently from the other two displays. The
        // choice has to be made at compile time, since the branch for the other type would not
        // compile.
        if constexpr (std::is_same_v<T, CrossPromoInterstitial>) {
            c._interstitialPanel = &panel;
            c._installButton = &b;
            c._adImage = button.getComponent<engine::Image>();
            panel.setActive(false); // as scene data leaves it
        } else {
            c._CrossPromoPannel = &panel;
            c._crossPromoBtn = &b;
        }
        frames(1); // start: click handler and subscription
        return c;
    }
    static engine::Image& imageOf(const engine::Ref<engine::Button>& b) {
        return *b->gameObject().getComponent<engine::Image>();
    }
    const std::vector<std::string>& opened() {
        return engine().service<engine::DeviceServices>()->openedUrls();
    }

    std::vector<std::string> events;
    game::RezidaDuvManager* ads = nullptr;
};

TEST_F(Displays, InterstitialGivesEachAppOneImpressionThenTheWalkGoesOnToAdmob) {
    // The walk for MainMenuPlay lists RezidaDuv before Admob, so AdMob gets its turn only when the
    // cross-promotion interstitial has nothing to show.
    nlohmann::json doc = nlohmann::json::parse(R"({"TarvixLogs": true, "AllEnabled": true,
      "AdIDs": {"AdmobAppID": "app", "AdmobInterstitialID": "inter"},
      "AdType": {"Interstitial": {"placeholder": {"MainMenuPlay": {"Network": ["RezidaDuv", "Admob"]}}}}})");
    CrossPromoInterstitial& inter = display<CrossPromoInterstitial>("Interstitial");
    game::RezidaDuvManager& m = *ads;
    game::AdMediationServerController::Instance().populateRezidaDuvParamsFromFile(doc.dump(), m);
    seconds(1);
    CrossPromotionServerController::_onInterstitialLoaded.raise(apps({"a.one", "b.two", "c.three"}));
    EXPECT_TRUE(logged("CrossPromotionServerController__onInterstitialLoaded()"));
    EXPECT_TRUE(logged("_onAdLoaded: Interstitial"));
    // Three apps allow three impressions, one for each.
    EXPECT_EQ(inter.maxCount, 3);

    // The apps come up in list order. Each round checks the picture, the impression event and the
    // flag on the ads manager, which hiding has to clear before the next walk.
    for (const char* package : {"a.one", "b.two", "c.three"}) {
        SCOPED_TRACE(package);
        m.ShowInterstitial(game::PlaceholderName::MainMenuPlay);
        EXPECT_TRUE(inter._interstitialPanel->activeSelf());
        EXPECT_EQ(inter._adImage->sprite()->name(), package);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), std::string("cp_inter_Impr_") + package);
        EXPECT_FALSE(sdk().fullScreenShowing()); // AdMob was not reached
        inter.hideInterstitial();
        EXPECT_FALSE(inter._interstitialPanel->activeSelf());
        EXPECT_FALSE(m._isCrossInterVisible);
    }
    // With its three impressions used up the display counts as not loaded, although its list is
    // still there; the fourth request therefore passes it by and reaches AdMob.
    EXPECT_FALSE(inter.isLoaded());
    m.ShowInterstitial(game::PlaceholderName::MainMenuPlay);
    EXPECT_TRUE(logged("TarvixAd Ad not available"));
    EXPECT_TRUE(sdk().fullScreenShowing());

    // A new list of two yields two more impressions, whatever came before.
    CrossPromotionServerController::_onInterstitialLoaded.raise(apps({"d.four", "e.five"}));
    EXPECT_TRUE(inter.isLoaded());
    inter.showInterstitial();
    inter.hideInterstitial();
    EXPECT_TRUE(inter.isLoaded());
    inter.showInterstitial();
    inter.hideInterstitial();
    EXPECT_FALSE(inter.isLoaded());
    // The impression count runs on across lists, 3 + 2 = 5, so the allowance of a new list has to
    // be measured from the count at its arrival.
    EXPECT_EQ(inter.imprCount, 5);
}

TEST_F(Displays, InterstitialInstallOpensTheShownAppAndCloses) {
    CrossPromoInterstitial& inter = display<CrossPromoInterstitial>("Interstitial");
    inter.showInterstitial(); // nothing loaded: nothing happens
    EXPECT_FALSE(inter._interstitialPanel->activeSelf());
    EXPECT_TRUE(events.empty());

    CrossPromotionServerController::_onInterstitialLoaded.raise(apps({"a.one", "b.two"}));
    inter.showInterstitial();
    // The click has to open and log a.one, the app whose impression was just recorded, and then
    // close the panel.
    inter._installButton->onClick().invoke();
    EXPECT_EQ(opened(), std::vector<std::string>{"market://details?id=a.one"});
    EXPECT_EQ(events, (std::vector<std::string>{"cp_inter_Impr_a.one", "cp_inter_clk_a.one"}));
    EXPECT_FALSE(inter._interstitialPanel->activeSelf());
    // By now currentPackage names the app for the next impression, so after the close it no longer
    // tells which app was opened.
    EXPECT_EQ(inter.currentPackage, "b.two");
}

TEST_F(Displays, BannerRotatesInRealTimeAndKeepsRotatingWhileHidden) {
    CrossPromoBanner& banner = display<CrossPromoBanner>("Banner");
    // The banner starts hidden in three ways: inactive panel, zero scale and disabled image. The
    // arrival of a list lifts the first and the last; the scale stays 0 until
    // ShowCrossPromoBanner.
    EXPECT_FALSE(banner._CrossPromoPannel->activeSelf());
    EXPECT_EQ(banner._CrossPromoPannel->transform().localScale().x, 0);
    EXPECT_FALSE(imageOf(banner._crossPromoBtn).enabled());

    CrossPromotionServerController::_onCrossPromoBannerLoaded.raise(apps({"a.one", "b.two", "c.three"}));
    EXPECT_TRUE(logged("onCrossPromoBannerLoaded"));
    EXPECT_TRUE(banner._CrossPromoPannel->activeSelf());
    EXPECT_TRUE(imageOf(banner._crossPromoBtn).enabled());
    EXPECT_EQ(banner.currentPackage, "a.one");
    EXPECT_EQ(banner._CrossPromoPannel->transform().localScale().x, 0); // still hidden by scale

    // The game's time stopped: the rotation goes on in real time, invisibly.
    engine::Time::setTimeScale(0);
    // 4.5 s and then 5.5 s lie on either side of the first change at five seconds. With the time
    // scale at 0, a rotation waiting in game time would never get there.
    seconds(4.5);
    EXPECT_EQ(banner.currentPackage, "a.one");
    seconds(1);
    EXPECT_EQ(banner.currentPackage, "b.two");
    banner.ShowCrossPromoBanner();
    EXPECT_EQ(banner._CrossPromoPannel->transform().localScale().x, 1);
    // The picture has followed the rotation while the banner was hidden, so showing it does not
    // bring back an old app.
    EXPECT_EQ(imageOf(banner._crossPromoBtn).sprite()->name(), "b.two");

    // A click opens the app on display, not the next one.
    banner._crossPromoBtn->onClick().invoke();
    EXPECT_EQ(opened(), std::vector<std::string>{"market://details?id=b.two"});
    EXPECT_EQ(events, std::vector<std::string>{"cp_banner_clk_b.two"});
    // This takes the clock from 5.5 s to 15.5 s, past two more changes: c.three at 10 s and back
    // to a.one at 15 s.
    seconds(10);
    EXPECT_EQ(banner.currentPackage, "a.one"); // wrapped
    banner.HideCrossPromoBanner();
    EXPECT_EQ(banner._CrossPromoPannel->transform().localScale().x, 0);
}

TEST_F(Displays, ShorterListWrapsTheSharedIndex) {
    CrossPromoBanner& banner = display<CrossPromoBanner>("Banner");
    CrossPromotionServerController::_onCrossPromoBannerLoaded.raise(apps({"a.one", "b.two", "c.three"}));
    // Together the two waits make 10.5 s, two changes, which leaves the index on the third entry.
    seconds(5.5);
    seconds(5);
    EXPECT_EQ(banner.currentPackage, "c.three");
    // A second rotation beside the first, over a list whose end the index has passed.
    CrossPromotionServerController::_onCrossPromoBannerLoaded.raise(apps({"x.only"}));
    // Index 2 does not exist in a list of one, so it has to wrap to 0 before the entry is read.
    EXPECT_EQ(banner.currentPackage, "x.only");
}

TEST_F(Displays, ClosedIconsStayInactiveUntilShownAgainButStillFollowTheScreen) {
    CrossPromoClientController& icons = display<CrossPromoClientController>("Icons");
    engine::GameObject& close = child(*icons._CrossPromoPannel, "Close");
    // The close button and the badge are wired by hand, as display() sets up only the parts that
    // the banner and the icons have in common.
    icons._hideButton = &close;
    engine::GameObject& badge = child(*icons._CrossPromoPannel, "Badge");
    icons._Bagde = &badge.addComponent<engine::Image>();
    frames(1);
    // A row holds a screen, its close button status, the anchored position and the size. The
    // checks below use the rows for MainMenu and GamePlay, whose positions differ, so a row picked
    // wrongly would show.
    icons._crossPromoModel = {
        {ScreeName::MainMenu, game::StatusOfCrossButtonShow::YES, {-120, 80, 0}, {150, 150}},
        {ScreeName::Loading, game::StatusOfCrossButtonShow::NO, {0, 0, 0}, {90, 90}},
        {ScreeName::GamePlay, game::StatusOfCrossButtonShow::NO, {200, -40, 0}, {110, 110}},
        {ScreeName::ItemSelection, game::StatusOfCrossButtonShow::YES, {0, 0, 0}, {100, 100}},
    };
    auto* rect = icons._CrossPromoPannel->getComponent<engine::RectTransform>();

    // Nothing arrived: placed and scaled, but the panel stays inactive.
    icons.ShowIcons(ScreeName::MainMenu);
    EXPECT_FALSE(icons._CrossPromoPannel->activeSelf());
    // The placement is applied even while there is no app to show, so the panel is already in
    // position when the list arrives.
    EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(-120, 80));
    EXPECT_TRUE(close.activeSelf());

    CrossPromotionServerController::_onCrossPromoIconLoaded.raise(apps({"a.one", "b.two"}));
    EXPECT_TRUE(logged("onCrossPromoIconLoaded"));
    EXPECT_TRUE(icons._CrossPromoPannel->activeSelf());
    EXPECT_TRUE(icons._Bagde->enabled());
    EXPECT_EQ(imageOf(icons._crossPromoBtn).sprite()->name(), "a.one");

    // Closing deactivates the panel and outlasts later rotations and ShowIcons calls; hiding,
    // tested further down, only sets the scale to 0.
    icons.HideBtnClick();
    EXPECT_FALSE(icons._CrossPromoPannel->activeSelf());
    EXPECT_FALSE(close.activeSelf());
    // The rotation moves on to b.two after five seconds, but its update must not activate the
    // closed panel again.
    seconds(5.5);
    EXPECT_EQ(icons.currentPackage, "b.two");
    EXPECT_FALSE(icons._CrossPromoPannel->activeSelf());
    icons.ShowIcons(ScreeName::GamePlay);
    EXPECT_FALSE(icons._CrossPromoPannel->activeSelf());
    // A closed panel still takes the position and size of the new screen, so it is in the right
    // place once it comes back.
    EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(200, -40));
    EXPECT_EQ(rect->sizeDelta(), engine::Vector2(110, 110));
    EXPECT_FALSE(close.activeSelf());

    // This is the call that ends the closed state; ShowIcons above did not.
    icons.ShowIconsAfterHiddenInterval();
    EXPECT_TRUE(icons._CrossPromoPannel->activeSelf());
    icons.HideIcons();
    EXPECT_EQ(icons._CrossPromoPannel->transform().localScale().x, 0);
    // No row matches 7, so the position of GamePlay stays and only the scale returns to 1.
    icons.ShowIcons(7); // no such screen: only shown
    EXPECT_EQ(icons._CrossPromoPannel->transform().localScale().x, 1);
    EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(200, -40));

    icons._crossPromoBtn->onClick().invoke();
    // Less than five seconds have passed since b.two came up, so it is still the app on display.
    EXPECT_EQ(opened(), std::vector<std::string>{"market://details?id=b.two"});
    EXPECT_EQ(events, std::vector<std::string>{"cp_icon_clk_b.two"});
}

TEST_F(Displays, OnlyTheFirstOfEachSurvives) {
    CrossPromoBanner& first = display<CrossPromoBanner>("Banner");
    // The first banner is already the instance when the copy starts, so the copy removes itself
    // during the frame inside display(). Its returned reference is dropped for that reason.
    display<CrossPromoBanner>("Banner copy");
    EXPECT_EQ(CrossPromoBanner::Instance.get(), &first);
    EXPECT_EQ(engine::GameObject::find("Banner copy"), nullptr);
    // The copy never subscribed: one list starts one rotation.
    EXPECT_EQ(CrossPromotionServerController::_onCrossPromoBannerLoaded.size(), 1u);
}

TEST_F(Displays, MenuKeysIgnoreTheBannerAndIconsButGoToTheInterstitial) {
    // A menu on its own canvas, and the cross-promotion canvas drawn above it.
    engine::GameObject& menuCanvas = engine::GameObject::create("Menu");
    menuCanvas.addComponent<engine::RectTransform>();
    menuCanvas.addComponent<engine::Canvas>();
    engine::GameObject& play = child(menuCanvas, "Play");
    play.addComponent<engine::RectTransform>();
    play.addComponent<engine::Image>();
    auto& playButton = play.addComponent<engine::Button>();
    auto& nav = menuCanvas.addComponent<game::menuNavigation>();
    // The scope is limited to the menu canvas, so the interstitial's button can become a candidate
    // only through the special handling of a full-screen ad.
    nav.scopes.push_back({engine::Ref<engine::GameObject>(&menuCanvas), {}, {}});

    // display() builds a bare root; the canvas with sort order 1000 is added here to draw both
    // promotions above the menu.
    CrossPromoInterstitial& inter = display<CrossPromoInterstitial>("CrossPromotion");
    engine::GameObject& root = inter.gameObject();
    root.addComponent<engine::RectTransform>();
    root.addComponent<engine::Canvas>().setSortOrder(1000);
    auto* panelRect = inter._interstitialPanel->getComponent<engine::RectTransform>();
    // Anchors from 0 to 1 with no size difference stretch the panel over the whole canvas, while
    // the banner panel below keeps a fixed 448 by 70.
    panelRect->setAnchors({0, 0}, {1, 1});
    panelRect->setSizeDelta({0, 0});
    // The banner joins the root after the frame in display(), so it needs the extra frame below to
    // start, and its panel and button have to be wired before that.
    CrossPromoBanner& banner = root.addComponent<CrossPromoBanner>();
    engine::GameObject& bannerPanel = child(root, "BannerPanel");
    bannerPanel.addComponent<engine::RectTransform>().setSizeDelta({448, 70});
    engine::GameObject& bannerButton = child(bannerPanel, "Button");
    bannerButton.addComponent<engine::RectTransform>();
    bannerButton.addComponent<engine::Image>();
    banner._CrossPromoPannel = &bannerPanel;
    banner._crossPromoBtn = &bannerButton.addComponent<engine::Button>();
    frames(1);
    CrossPromotionServerController::_onCrossPromoBannerLoaded.raise(apps({"a.one"}));
    CrossPromotionServerController::_onInterstitialLoaded.raise(apps({"a.one"}));
    banner.ShowCrossPromoBanner();
    // If the banner's button were not active, the next check would pass without showing that the
    // menu keys skip it.
    ASSERT_TRUE(banner._crossPromoBtn->isActiveAndEnabled());

    EXPECT_EQ(nav.candidates(), std::vector<engine::Button*>{&playButton}) << "a banner is no full-screen ad";
    inter.showInterstitial();
    // While the interstitial is up the menu's own button drops out, so the keys can reach only the
    // install button; hiding the ad brings the menu button back.
    EXPECT_EQ(nav.candidates(), std::vector<engine::Button*>{inter._installButton.get()});
    inter.hideInterstitial();
    EXPECT_EQ(nav.candidates(), std::vector<engine::Button*>{&playButton});
}

} // namespace
} // namespace sdktest
