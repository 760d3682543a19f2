/*
 * Drives the engine's ad, video, analytics and alert services without a real network behind them.
 * Tests set the runtime's behaviour (latency, fill, outcome), call the SDK classes as a game
 * would, step frames, and then compare recorded callbacks or the runtime's state. Ad and video
 * callbacks arrive during a later frame and not inside the call, so a test has to step before it
 * looks for them. The fixture gives each of its tests a new engine and data directory; the
 * settings test at the end needs neither.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/sdk/BannerView.h"
#include "engine/sdk/FirebaseAnalytics.h"
#include "engine/sdk/FlurryAgent.h"
#include "engine/sdk/InterstitialAd.h"
#include "engine/sdk/MobileAds.h"
#include "engine/sdk/NativeAlert.h"
#include "engine/sdk/RewardedAd.h"
#include "engine/sdk/SdkRuntime.h"
#include "engine/sdk/VideoAds.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace nettest {
namespace {

using engine::SdkRuntime;

// GoogleTest creates a new fixture object for every test, so behaviour settings, loaded ads and
// recorded events do not carry over from one test to the next.
class SdkStandIn : public ::testing::Test {
protected:
    SdkStandIn() {
        // The process id keeps parallel runs apart and the counter keeps tests within one process
        // apart. The directory is removed first because a run that died early may have left one
        // under a reused process id.
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("k9-sdk-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::remove_all(dataDir_);
        engine::EngineConfig config;
        config.userDataDir = dataDir_;
        // A fixed seed makes the random fill draws repeat from run to run.
        config.seed = 7;
        engine_.emplace(config);
        engine::registerUiTypes(engine_->types());
        runtime_ = &SdkRuntime::install(*engine_);
        // In frames of 0.1 s, a load takes 5 frames and an ad 20. The waits in the tests are
        // derived from these two numbers, so changing them here means revisiting those waits.
        runtime_->adsBehaviour().loadLatencySeconds = 0.5;
        runtime_->adsBehaviour().adSeconds = 2;
        runtime_->videoBehaviour().loadLatencySeconds = 0.5;
        runtime_->videoBehaviour().adSeconds = 2;
        frame(); // the first frame's length is fixed by the engine
    }
    ~SdkStandIn() override {
        // The engine must go before the directory it was given. Left to ordinary member
        // destruction, it would still be alive while its files were being deleted.
        engine_.reset();
        std::filesystem::remove_all(dataDir_);
    }

    void frame(double seconds = 0.1) { engine_->step(seconds); }
    // Real seconds of frames of 0.1 s.
    void run(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame count, so a product that lands
        // just below a whole number does not lose a frame: run(0.4) steps 4 times, run(2.2) 22
        // times.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
            frame();
        }
    }

    static inline int counter_ = 0;
    std::filesystem::path dataDir_;
    // Optional so that it can be built once the configuration is ready and destroyed early in the
    // destructor.
    std::optional<engine::Engine> engine_;
    // Borrowed from install() and not deleted here; it must not be used after the engine has been
    // reset.
    SdkRuntime* runtime_ = nullptr;
    std::vector<std::string> events_;
};

// Follows one ad through its whole life: 4 frames without a result, loaded on the 5th, opening one
// frame after show(), closed within the next 20, and then a refused second show.
TEST_F(SdkStandIn, InterstitialLoadsAfterItsLatencyAndShowsOnce) {
    engine::MobileAds::initialize("app-id");
    engine::InterstitialAd ad("inter-unit");
    ad.OnAdLoaded().add([this](const std::string& text) { events_.push_back("loaded:" + text); });
    ad.OnAdFailedToLoad().add([this](const std::string& m) { events_.push_back("failed:" + m); });
    ad.OnAdOpening().add([this] { events_.push_back("opening"); });
    ad.OnAdClosed().add([this] { events_.push_back("closed"); });
    ad.OnAdFailedToShow().add([this](const std::string& m) { events_.push_back("noshow:" + m); });

    ad.loadAd();
    EXPECT_FALSE(ad.isLoaded());
    run(0.4);
    EXPECT_FALSE(ad.isLoaded()) << "latency 0.5 s";
    EXPECT_TRUE(events_.empty());
    run(0.1);
    EXPECT_TRUE(ad.isLoaded());
    EXPECT_EQ(events_, std::vector<std::string>{"loaded:Interstitial ad loaded for inter-unit"});

    ad.show();
    EXPECT_TRUE(runtime_->fullScreenShowing());
    EXPECT_FALSE(ad.isLoaded()) << "a shown ad is used up";
    frame();
    EXPECT_EQ(events_.back(), "opening") << "events come from the frame, not from the call";
    run(2.0);
    EXPECT_EQ(events_.back(), "closed");
    EXPECT_FALSE(runtime_->fullScreenShowing());

    // Showing without a new load is reported through the failure event, one frame later, instead
    // of by an exception or a return value.
    ad.show();
    frame();
    EXPECT_EQ(events_.back(), "noshow:The interstitial ad is not ready to be shown");
}

// An ad on screen and an ad waiting to be shown are tracked separately, so one object can hold
// both at once.
TEST_F(SdkStandIn, InterstitialLoadedWhileOnScreenIsReadyForTheNextShow) {
    engine::MobileAds::initialize("app-id");
    engine::InterstitialAd ad("inter-unit");
    ad.loadAd();
    run(0.5);
    ASSERT_TRUE(ad.isLoaded());
    ad.show();
    frame();
    ASSERT_TRUE(ad.isShowing());
    ad.loadAd(); // the game reloads while the last ad is still on screen
    // 6 frames cover the 5-frame load, yet the ad on screen is then only about 0.7 s into its 2 s.
    run(0.6);
    EXPECT_TRUE(ad.isShowing());
    EXPECT_TRUE(ad.isLoaded());
    run(2.0);
    EXPECT_FALSE(ad.isShowing());
    EXPECT_TRUE(ad.isLoaded()) << "closing the old ad keeps the new one";
    // There is no further loadAd() here: the ad loaded in the background is the one used.
    ad.show();
    EXPECT_TRUE(runtime_->fullScreenShowing());
}

TEST_F(SdkStandIn, LoadFailuresCarryTheirMessage) {
    struct Case {
        const char* name;
        bool initialise;
        std::string unit;
        double fill;
        const char* expected;
    };
    // The rows that are not about fill set it to 1, so the named cause is what makes them fail and
    // not an unlucky draw.
    for (const Case& c : std::vector<Case>{
             {"no fill", true, "u", 0.0, "failed:No fill"},
             {"not initialised", false, "u", 1.0, "failed:The ads SDK is not initialized"},
             {"empty unit", true, "", 1.0, "failed:Invalid ad unit identifier (empty)"},
         }) {
        SCOPED_TRACE(c.name);
        // Clears the initialisation left by the previous row. Without it the "not initialised" row
        // would find the SDK ready and load its ad.
        runtime_->adsState() = {};
        if (c.initialise) {
            engine::MobileAds::initialize("app");
        }
        runtime_->adsBehaviour().fill = c.fill;
        engine::RewardedAd ad(c.unit);
        // The list belongs to the fixture and would otherwise still hold the previous row's
        // events.
        events_.clear();
        ad.OnAdLoaded().add([this] { events_.push_back("loaded"); });
        ad.OnAdFailedToLoad().add([this](const std::string& m) { events_.push_back("failed:" + m); });
        ad.loadAd();
        run(0.6);
        EXPECT_EQ(events_, std::vector<std::string>{c.expected});
        EXPECT_FALSE(ad.isLoaded());
    }
}

TEST_F(SdkStandIn, FillIsAChanceDrawnFromTheSeed) {
    engine::MobileAds::initialize("app");
    runtime_->adsBehaviour().fill = 0.5;
    // With no latency one frame settles a load, which keeps 200 attempts down to 200 frames.
    runtime_->adsBehaviour().loadLatencySeconds = 0;
    int filled = 0;
    for (int i = 0; i < 200; ++i) {
        engine::InterstitialAd ad("u");
        ad.loadAd();
        frame();
        filled += ad.isLoaded() ? 1 : 0;
    }
    // At a fill of 0.5, 100 of 200 loads are expected, with a standard deviation of about 7. The
    // bounds lie 40 away on either side, so they catch a fill that is ignored without depending on
    // the exact sequence drawn.
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 140);
}

TEST_F(SdkStandIn, RewardedAdCompletesOrIsSkipped) {
    engine::MobileAds::initialize("app");
    runtime_->adsBehaviour().rewardAmount = 10;
    runtime_->adsBehaviour().rewardType = "coins";
    struct Case {
        engine::AdOutcome outcome;
        std::string showFail;
        std::vector<std::string> expected;
    };
    // A completed ad pays its reward before it reports closed, and a skipped one leaves out just
    // the reward. When the show itself fails, neither opening nor closed is reported.
    for (const Case& c : std::vector<Case>{
             {engine::AdOutcome::Complete, "", {"loaded", "opening", "reward:10 coins", "closed"}},
             {engine::AdOutcome::Skip, "", {"loaded", "opening", "closed"}},
             {engine::AdOutcome::Complete, "Ad expired", {"loaded", "noshow:Ad expired"}},
         }) {
        SCOPED_TRACE(std::string(engine::toString(c.outcome)) + c.showFail);
        runtime_->adsBehaviour().outcome = c.outcome;
        // Set for every row, because the runtime keeps the value and a failure message would spill
        // into a later row.
        runtime_->adsBehaviour().showFailMessage = c.showFail;
        events_.clear();
        engine::RewardedAd ad("rewarded-unit");
        ad.OnAdLoaded().add([this] { events_.push_back("loaded"); });
        ad.OnAdOpening().add([this] { events_.push_back("opening"); });
        ad.OnAdFailedToShow().add([this](const std::string& m) { events_.push_back("noshow:" + m); });
        ad.OnUserEarnedReward().add([this](const engine::Reward& r) {
            // The cast gives "10"; to_string on a floating-point amount would add six decimals.
            events_.push_back("reward:" + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
        });
        ad.OnAdClosed().add([this] { events_.push_back("closed"); });
        ad.loadAd();
        run(0.5);
        ad.show();
        run(2.2);
        EXPECT_EQ(events_, c.expected);
    }
}

TEST_F(SdkStandIn, HandlersCanRemoveThemselvesAndDestroyedAdsStaySilent) {
    engine::MobileAds::initialize("app");
    int loadedCalls = 0;
    {
        engine::InterstitialAd ad("u");
        // "Remove one subscription of itself", as a delegate handler does.
        const void* key = &loadedCalls;
        // The address serves purely as an identity shared by both handlers. Each handler removes
        // one subscription while the event is being delivered, and both must still run exactly
        // once: two calls, then an empty list.
        ad.OnAdLoaded().add([&](const std::string&) { ++loadedCalls; ad.OnAdLoaded().removeOne(key); }, key);
        ad.OnAdLoaded().add([&](const std::string&) { ++loadedCalls; ad.OnAdLoaded().removeOne(key); }, key);
        ad.loadAd();
        run(0.5);
        EXPECT_EQ(loadedCalls, 2);
        EXPECT_EQ(ad.OnAdLoaded().size(), 0u);
    }
    {
        // Held by pointer so the test can choose the moment of destruction. The count stays at 2
        // from the block above if the pending load is dropped with the ad.
        auto ad = std::make_unique<engine::InterstitialAd>("u");
        ad->OnAdLoaded().add([&](const std::string&) { ++loadedCalls; });
        ad->loadAd();
        ad.reset(); // gone before its load reports
        run(1.0);
        EXPECT_EQ(loadedCalls, 2);
    }
    {
        auto ad = std::make_unique<engine::InterstitialAd>("u");
        ad->loadAd();
        run(0.5);
        ad->show();
        EXPECT_TRUE(runtime_->fullScreenShowing());
        ad.reset();
        EXPECT_FALSE(runtime_->fullScreenShowing()) << "its overlay goes with it";
        // Runs past the 2 s length of the ad, so an overlay timer that still referred to the
        // destroyed ad would get its chance to fire.
        run(2.5);
    }
}

TEST_F(SdkStandIn, OneFullScreenAdAtATime) {
    engine::MobileAds::initialize("app");
    engine::InterstitialAd a("a");
    engine::InterstitialAd b("b");
    std::string bFailure;
    b.OnAdFailedToShow().add([&](const std::string& m) { bFailure = m; });
    a.loadAd();
    b.loadAd();
    run(0.5);
    a.show();
    // Called before any frame has passed: the first show takes the screen at once, so the second
    // is refused even within the same frame. The refusal itself is reported in the next frame.
    b.show();
    frame();
    EXPECT_EQ(bFailure, "Another full-screen ad is already showing");
    EXPECT_TRUE(b.isLoaded()) << "a refused show keeps the ad";
}

TEST_F(SdkStandIn, BannersAppearAtTheirPositionWhenLoaded) {
    engine::MobileAds::initialize("app");
    engine::BannerView top("banner-1", engine::AdSize::SmartBanner, engine::AdPosition::Top);
    engine::BannerView rect("rect-1", engine::AdSize::MediumRectangle, engine::AdPosition::BottomLeft);
    top.loadAd();
    rect.hide(); // hidden before it loads: stays hidden once loaded
    rect.loadAd();
    EXPECT_TRUE(runtime_->shownBanners().empty());
    run(0.5);
    // Both banners have loaded by now, but the one hidden beforehand is not listed.
    ASSERT_EQ(runtime_->shownBanners().size(), 1u);
    EXPECT_EQ(runtime_->shownBanners()[0].owner, "banner-1");
    EXPECT_EQ(runtime_->shownBanners()[0].position, engine::AdPosition::Top);
    EXPECT_EQ(runtime_->shownBanners()[0].size.width, 0) << "a smart banner spans the width";
    // The banner is already loaded, so it appears without a new load and without stepping a frame.
    rect.show();
    EXPECT_EQ(runtime_->shownBanners().size(), 2u);
    top.hide();
    EXPECT_FALSE(top.isVisible());
    ASSERT_EQ(runtime_->shownBanners().size(), 1u);
    // With the top banner hidden, the rectangle has moved up to index 0.
    EXPECT_EQ(runtime_->shownBanners()[0].size.height, 250);
    rect.destroy();
    // show() after destroy() is accepted but brings nothing back. The list is empty because the
    // top banner is still hidden as well.
    rect.show();
    EXPECT_TRUE(runtime_->shownBanners().empty());
}

// Turns each callback into one line of text, so a test can compare the whole sequence, including
// its order, with a single expectation.
class VideoListener : public engine::VideoAdsListener {
public:
    std::vector<std::string> calls;
    void onReady(const std::string& p) override { calls.push_back("ready " + p); }
    void onError(const std::string& m) override { calls.push_back("error " + m); }
    void onStart(const std::string& p) override { calls.push_back("start " + p); }
    void onFinish(const std::string& p, engine::ShowResult r) override {
        calls.push_back("finish " + p + " " + std::string(engine::toString(r)));
    }
};

TEST_F(SdkStandIn, VideoNetworkPlacements) {
    VideoListener listener;
    // Registered by address. The listener is a local that dies before the fixture's engine does,
    // so it has to be removed before the test ends.
    engine::VideoAds::addListener(&listener);
    engine::VideoAds::load("video");
    frame();
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_NE(listener.calls[0].find("not initialized"), std::string::npos);

    listener.calls.clear();
    engine::VideoAds::initialize("game-1", true);
    EXPECT_TRUE(engine::VideoAds::testMode());
    engine::VideoAds::load("video");
    engine::VideoAds::load("rewardedVideo");
    run(0.5);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"ready video", "ready rewardedVideo"}));
    EXPECT_TRUE(engine::VideoAds::isReady("rewardedVideo"));

    struct Case {
        engine::AdOutcome outcome;
        const char* finish;
    };
    for (const Case& c : {Case{engine::AdOutcome::Complete, "finish rewardedVideo Finished"},
                          Case{engine::AdOutcome::Skip, "finish rewardedVideo Skipped"}}) {
        runtime_->videoBehaviour().outcome = c.outcome;
        engine::VideoAds::load("rewardedVideo");
        run(0.5);
        // Clearing after the wait discards the ready callback, leaving the list with what the show
        // produces.
        listener.calls.clear();
        engine::VideoAds::show("rewardedVideo");
        EXPECT_FALSE(engine::VideoAds::isReady("rewardedVideo"));
        run(2.1);
        EXPECT_EQ(listener.calls, (std::vector<std::string>{"start rewardedVideo", c.finish}));
    }

    listener.calls.clear();
    // A refused show reports an error and then a finish with the result Failed, so a listener that
    // waits for finish to resume the game still gets one.
    engine::VideoAds::show("rewardedVideo"); // used up
    frame();
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"error Placement rewardedVideo is not ready",
                                                        "finish rewardedVideo Failed"}));

    listener.calls.clear();
    // The "video" placement is still ready from the load near the start, since the shows in
    // between used the other placement.
    engine::VideoAds::show(); // the default placement
    run(2.1);
    // Checks the first entry alone, as the finish callback may follow within the same 21 frames.
    EXPECT_EQ(listener.calls.front(), "start video");

    engine::VideoAds::removeListener(&listener);
    listener.calls.clear();
    // The same call produced a ready callback earlier, so an empty list shows that the removal
    // took effect.
    engine::VideoAds::load("video");
    run(0.5);
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(SdkStandIn, VideoNetworkFailuresAndBanner) {
    VideoListener listener;
    engine::VideoAds::addListener(&listener);
    engine::VideoAds::initialize("game-1", false);
    runtime_->videoBehaviour().placements = {"video", "banner"};
    runtime_->videoBehaviour().fill = 0;
    runtime_->videoBehaviour().loadFailMessage = "No ads available";
    engine::VideoAds::load("video");
    engine::VideoAds::load("unknown");
    run(0.5);
    // The unknown placement was requested second but is reported first: its error does not wait
    // for the load latency. The configured failure message gets the placement's name appended.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"error Placement unknown does not exist",
                                                        "error No ads available (placement video)"}));

    runtime_->videoBehaviour().fill = 1;
    listener.calls.clear();
    // A banner placement has to be loaded before it can be shown; this early attempt yields an
    // error callback.
    engine::VideoBanner::show("banner");
    frame();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"error Banner placement banner is not ready"});
    engine::VideoAds::load("banner");
    run(0.5);
    engine::VideoBanner::setPosition(engine::VideoBannerPosition::TopRight);
    engine::VideoBanner::show("banner");
    ASSERT_EQ(runtime_->shownBanners().size(), 1u);
    EXPECT_EQ(runtime_->shownBanners()[0].position, engine::AdPosition::TopRight);
    engine::VideoBanner::hide();
    EXPECT_TRUE(runtime_->shownBanners().empty());
    engine::VideoBanner::show("banner"); // hidden, not destroyed: shows again without a load
    EXPECT_TRUE(engine::VideoBanner::isVisible());
    // Passing true also gives up the loaded banner, so the placement needs a new load, unlike the
    // plain hide() above.
    engine::VideoBanner::hide(true);
    EXPECT_FALSE(engine::VideoAds::isReady("banner"));
    engine::VideoAds::removeListener(&listener);
}

// Parses every line on its own, so a record that spilled over two lines would not come back as one
// object. A file that cannot be opened gives an empty result.
std::vector<engine::Json> readLines(const std::filesystem::path& file) {
    std::vector<engine::Json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        out.push_back(engine::Json::parse(line));
    }
    return out;
}

TEST_F(SdkStandIn, AnalyticsServicesAppendOneJsonLinePerEvent) {
    engine::CaptureSink log;
    // Logged before build(), so it is dropped with a warning. The file below must therefore hold
    // one event and not two.
    engine::FlurryAgent::logEvent("before_build");
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "dropped"), 1);
    engine::FlurryAgent::Builder().withCaptureUncaughtExceptions(true).withLogEnabled(false)
        .withLogLevel(engine::FlurryAgent::LogVerbose).build("secret-flurry-key");
    EXPECT_TRUE(engine::FlurryAgent::crashReporting());
    EXPECT_EQ(engine::FlurryAgent::logLevel(), 2);
    engine::FlurryAgent::logEvent("Level_Play");
    engine::FirebaseAnalytics::logEvent("Level_Play");
    // The quotes and the newline have to be escaped in the file. A raw newline would split this
    // record and break the two-line count checked below.
    engine::FirebaseAnalytics::logEvent("name with \"quotes\"\nand a newline");

    const auto flurry = readLines(runtime_->analyticsFile(engine::AnalyticsService::Flurry));
    const auto firebase = readLines(runtime_->analyticsFile(engine::AnalyticsService::Firebase));
    ASSERT_EQ(flurry.size(), 1u);
    EXPECT_EQ(flurry[0]["event"], "Level_Play");
    EXPECT_EQ(flurry[0]["service"], "flurry");
    EXPECT_TRUE(flurry[0].contains("time"));
    ASSERT_EQ(firebase.size(), 2u);
    EXPECT_EQ(firebase[1]["event"], "name with \"quotes\"\nand a newline");
    // One Flurry event plus two Firebase events; the dropped one is not counted.
    EXPECT_EQ(runtime_->analytics().size(), 3u);

    std::ifstream in(runtime_->analyticsFile(engine::AnalyticsService::Flurry));
    // Reads the raw text, so the key would be found in whichever field it appeared. The extra
    // parentheses around the first iterator stop the line from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("secret-flurry-key"), std::string::npos) << "the key is never written";
    EXPECT_EQ(runtime_->analyticsFile(engine::AnalyticsService::Firebase).filename(), "analytics-firebase.jsonl");
}

// Windowed mode is not switched on here, so the alert is logged and recorded at once, with no
// frame stepped and nothing left to dismiss.
TEST_F(SdkStandIn, HeadlessAlertIsLoggedAndNeverWaits) {
    engine::CaptureSink log;
    engine::NativeAlert::show("Rewarded video not available, Try again later.");
    EXPECT_TRUE(log.contains("Alert: Rewarded video not available, Try again later."));
    EXPECT_EQ(runtime_->alerts().size(), 1u);
    EXPECT_FALSE(runtime_->alertShowing());
    EXPECT_EQ(engine::GameObject::find("SdkOverlay"), nullptr) << "nothing is drawn headless";
}

// Returns the button of the first active object with this name, or null when there is none.
// Inactive objects are passed over. Look the button up again after stepping frames instead of
// keeping the pointer, since a closed overlay takes its buttons with it.
engine::Button* buttonNamed(const std::string& name) {
    for (engine::GameObject* go : engine::Engine::current().liveObjects()) {
        if (go->name() == name && go->activeInHierarchy()) {
            return go->getComponent<engine::Button>();
        }
    }
    return nullptr;
}

TEST_F(SdkStandIn, InAWindowAdsAndAlertsAreEngineUi) {
    engine::UiSystem::install(*engine_);
    runtime_->setWindowed(true);
    engine::MobileAds::initialize("app");
    std::vector<std::string> events;

    engine::NativeAlert::show("Hello");
    frame();
    ASSERT_NE(buttonNamed("OK"), nullptr);
    EXPECT_TRUE(runtime_->alertShowing());
    // Invokes the click handler directly, with no pointer input simulated; the frame that follows
    // lets the overlay close.
    buttonNamed("OK")->onClick().invoke();
    frame();
    EXPECT_FALSE(runtime_->alertShowing());
    EXPECT_EQ(buttonNamed("OK"), nullptr);

    engine::InterstitialAd inter("i");
    inter.OnAdClosed().add([&] { events.push_back("inter closed"); });
    inter.loadAd();
    run(0.5);
    inter.show();
    // Well beyond the 2 s ad length, after which the same ad would have closed by itself without a
    // window.
    run(5);
    EXPECT_TRUE(runtime_->fullScreenShowing()) << "in a window an interstitial waits for its close control";
    ASSERT_NE(buttonNamed("Close"), nullptr);
    buttonNamed("Close")->onClick().invoke();
    frame();
    EXPECT_EQ(events, std::vector<std::string>{"inter closed"});

    engine::RewardedAd rewarded("r");
    rewarded.OnUserEarnedReward().add([&](const engine::Reward&) { events.push_back("reward"); });
    rewarded.OnAdClosed().add([&] { events.push_back("rewarded closed"); });
    rewarded.loadAd();
    run(0.5);
    rewarded.show();
    run(1);
    // 1 s of the 2 s countdown has passed. The tolerance allows for one frame of 0.1 s either way
    // plus rounding.
    EXPECT_NEAR(runtime_->countdownLeft(), 1.0, 0.11);
    ASSERT_NE(buttonNamed("Skip"), nullptr);
    buttonNamed("Skip")->onClick().invoke();
    frame();
    EXPECT_EQ(events.back(), "rewarded closed") << "a skip grants nothing";
    EXPECT_EQ(std::count(events.begin(), events.end(), "reward"), 0);

    // The same object is loaded again after closing, and its handlers stay subscribed.
    rewarded.loadAd();
    run(0.5);
    rewarded.show();
    // 21 frames outlast the 2 s countdown. No button is pressed: unlike the interstitial, a
    // rewarded ad closes by itself in a window.
    run(2.1);
    EXPECT_EQ(events[events.size() - 2], "reward") << "the countdown ran out: completed";
    EXPECT_EQ(events.back(), "rewarded closed");
}

TEST(SdkSettings, SectionIsReadStrictly) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each refused row has a single fault, and the expected text is the dotted path to it.
    // "placements" is accepted under video but unknown under ads, so the two sections are checked
    // against separate key lists.
    for (const Case& c : std::vector<Case>{
             {R"({"ads": {"fill": 0.25, "outcome": "skip"}, "video": {"placements": ["video"]}})", ""},
             {R"({"adz": {}})", "sdk.adz: unknown key"},
             {R"({"ads": {"fill": 2}})", "sdk.ads.fill"},
             {R"({"ads": {"outcome": "maybe"}})", "sdk.ads.outcome"},
             {R"({"ads": {"placements": []}})", "sdk.ads.placements: unknown key"},
             {R"({"video": {"adSeconds": 0}})", "sdk.video.adSeconds"},
             {R"({"video": {"loadLatencySeconds": -1}})", "sdk.video.loadLatencySeconds"},
         }) {
        SCOPED_TRACE(c.json);
        // A new object per row, so values read for one row cannot satisfy the checks of another.
        SdkRuntime::Config config;
        if (!*c.error) {
            SdkRuntime::readSection(engine::Json::parse(c.json), "settings.json", config);
            EXPECT_EQ(config.ads.fill, 0.25);
            EXPECT_EQ(config.ads.outcome, engine::AdOutcome::Skip);
            EXPECT_EQ(config.video.placements, std::vector<std::string>{"video"});
            continue;
        }
        try {
            SdkRuntime::readSection(engine::Json::parse(c.json), "settings.json", config);
            // Reached when nothing was thrown. It records a failure without leaving the loop, so
            // the remaining rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const engine::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace nettest
