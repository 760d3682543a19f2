// The game-side hooks (persistent root, adsController, adszManager), the log gate, the native popups
// and the ads test panel.
#include "SdkTestSupport.h"

#include "game/ads/TarvixAllPluginsDemo.h"
#include "game/ads/TarvixLogsManager.h"
#include "game/ads/TarvixNativeRateUs.h"
#include "game/ads/adsController.h"
#include "game/ads/adszManager.h"
#include "game/crosspromo/CrossPromoBanner.h"
#include "game/crosspromo/CrossPromoClientController.h"
#include "game/crosspromo/CrossPromoInterstitial.h"

#include "engine/core/Transform.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace sdktest {
namespace {

using game::TarvixLogsManager;

class SdkHooks : public SdkFixture {};

TEST_F(SdkHooks, SecondAdsControllerGoesButHidesItsCanvasFirst) {
    boot();
    game::adszManager::newGames(true); // nothing registered yet: no effect, no failure
    game::adszManager::commonInEveryAwake();
    // The object is inactive while the component is added, so newGameCanvas is set before the
    // component wakes. Activating the object then runs the waking code, which registers the
    // controller and hides its canvas.
    auto makeController = [](const char* name) -> game::adsController& {
        engine::GameObject& canvas = engine::GameObject::create(std::string(name) + "Canvas");
        engine::GameObject& go = engine::GameObject::create(name);
        go.setActive(false);
        auto& c = go.addComponent<game::adsController>();
        c.newGameCanvas = &canvas;
        go.setActive(true);
        return c;
    };
    game::adsController& first = makeController("First");
    ASSERT_EQ(game::adsController::instance.get(), &first);
    EXPECT_FALSE(first.newGameCanvas->activeSelf());

    game::adszManager::newGames(true);
    EXPECT_TRUE(first.newGameCanvas->activeSelf());
    game::adszManager::commonInEveryAwake();
    EXPECT_FALSE(first.newGameCanvas->activeSelf());

    // Shows the first canvas again, so that the last check can prove that the second controller
    // hid only its own.
    game::adszManager::newGames(true);
    game::adsController& second = makeController("Second");
    // Weak references are taken before the frame runs, because the second object goes away during
    // that frame and the plain reference is invalid afterwards. Its canvas is a separate object
    // and is checked while both still exist.
    engine::Ref<engine::GameObject> secondObject(&second.gameObject());
    engine::Ref<engine::GameObject> secondCanvas = second.newGameCanvas;
    EXPECT_FALSE(secondCanvas->activeSelf());
    frames(1);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(game::adsController::instance.get(), &first);
    EXPECT_TRUE(first.newGameCanvas->activeSelf());
}

// Each cross-promotion object is one of a kind: a second copy takes its object with it, the kept one
// survives scene loads only as a root, and its destruction frees the place.
template <class T>
void expectOneOfAKind(SdkFixture& f, bool asChild) {
    engine::GameObject& parent = engine::GameObject::create("Parent");
    engine::GameObject& firstObject = engine::GameObject::create("First");
    if (asChild) {
        // The parent has to be set before the component is added, since the component decides at
        // that moment whether its object is kept across scenes.
        firstObject.transform().setParent(&parent.transform());
    }
    T& first = firstObject.addComponent<T>();
    EXPECT_EQ(T::Instance.get(), &first);
    EXPECT_EQ(firstObject.persistent(), !asChild);

    engine::GameObject& copyObject = engine::GameObject::create("Copy");
    copyObject.addComponent<T>();
    // The copy is removed in the next frame, not at once, so its object can still be referenced
    // here. The reference turns false when the object is gone.
    engine::Ref<engine::GameObject> copy(&copyObject);
    f.frames(1);
    EXPECT_FALSE(copy);
    EXPECT_EQ(T::Instance.get(), &first);

    // Destruction also takes effect with the next frame. After it Instance must be empty, or the
    // object made below would be treated as another copy and removed.
    engine::destroy(firstObject);
    f.frames(1);
    EXPECT_FALSE(T::Instance);
    T& next = engine::GameObject::create("Next").addComponent<T>();
    EXPECT_EQ(T::Instance.get(), &next);
}

TEST_F(SdkHooks, CrossPromotionObjectsAreOneOfAKind) {
    for (const bool asChild : {false, true}) {
        SCOPED_TRACE(asChild ? "child" : "root");
        boot();
        expectOneOfAKind<game::CrossPromoBanner>(*this, asChild);
        expectOneOfAKind<game::CrossPromoInterstitial>(*this, asChild);
        expectOneOfAKind<game::CrossPromoClientController>(*this, asChild);
        // A pass ends with the three replacement objects still registered. Ending the engine and
        // resetting static state frees their places, so the child pass can register its own first
        // objects.
        TearDown();
        SetUp();
    }
}

TEST_F(SdkHooks, AdsControllerMovesOnToTheMainMenu) {
    boot();
    engine::GameObject& go = engine::GameObject::create("Ads");
    go.setActive(false);
    auto& c = go.addComponent<game::adsController>();
    // Set while the object is inactive, because the waking code reads it. No frame runs after
    // activation, so the test sees next1 scheduled but does not execute it.
    c.next = true;
    go.setActive(true);
    EXPECT_TRUE(c.isInvoking("next1"));
}

TEST_F(SdkHooks, LogGateFollowsTheManagersFlag) {
    boot();
    engine::GameObject& go = engine::GameObject::create("Thing");
    // With no manager present there is no flag to read, and the gate stays closed.
    TarvixLogsManager::DebugLog(go, "before any manager");
    EXPECT_FALSE(logged("before any manager"));

    // The manager is given no document by the test, yet its lines pass, so the gate is open by
    // default as soon as a manager exists.
    game::RezidaDuvManager& m = addAds();
    EXPECT_TRUE(logged("TarvixLogsManager: AdMediationServerController: Dear Developer Select Domain Name "
                       "For Cross Promotion"));
    TarvixLogsManager::DebugLog(go, "from an object");
    TarvixLogsManager::DebugLogError(m, "from the manager");
    // The gate puts the type name of the source object between its own prefix and the text, so the
    // same call gives a different line for a manager than for a plain object.
    EXPECT_TRUE(logged("TarvixLogsManager: GameObject: from an object"));
    EXPECT_EQ(log().count(engine::LogLevel::Error, "TarvixLogsManager: RezidaDuvManager: from the manager"),
              1);

    // The flag silences errors as well as information, and the manager's own messages with them.
    // The log is cleared next, so the empty check covers only the three calls that follow.
    m._TarvixLogs = false;
    log().clear();
    TarvixLogsManager::DebugLog(m, "info");
    TarvixLogsManager::DebugLogError(m, "error");
    m.ShowInterstitial(game::PlaceholderName::Location2);
    EXPECT_TRUE(log().records().empty()) << log().text();
}

TEST_F(SdkHooks, RateUsOpensTheStorePageOfThisApplication) {
    boot();
    // The id in the expected address equals the default identifier that boot writes into the
    // settings file.
    EXPECT_EQ(game::TarvixNativeRateUs::rateUsUrl(), "market://details?id=com.k9patrol.game");
}

TEST_F(SdkHooks, RootObjectIsFoundAndKept) {
    boot();
    EXPECT_EQ(game::TarvixAllPluginsDonotDestroy::domain(), game::DomainName::NONE);
    // addRoot fills in the domain after adding the component, so domain must read the root's field
    // when asked and not a value kept from when the component was added.
    addRoot(game::DomainName::HALVEK_DOT_COM);
    EXPECT_EQ(game::TarvixAllPluginsDonotDestroy::domain(), game::DomainName::HALVEK_DOT_COM);
}

TEST_F(SdkHooks, DemoPanelPaysOnACompletedVideo) {
    // The panel keeps its balance in the preferences, which boot installs only on request.
    boot({.preferences = true});
    game::RezidaDuvManager& m = configuredAds(R"({"AllEnabled": true, "TarvixLogs": true,
        "AdIDs": {"AdmobAppID": "a", "AdmobRewardedID": "r"},
        "AdType": {"Rewarded": {"placeholder": {"MainMenuRewarded": {"Network": ["Admob"]}}}}})");
    engine::GameObject& textObject = engine::GameObject::create("Coins");
    auto& text = textObject.addComponent<engine::Text>();
    engine::GameObject& panel = engine::GameObject::create("Panel");
    auto& demo = panel.addComponent<game::TarvixAllPluginsDemo>();
    demo.totalCoins = &text;
    // The starting balance of 50 plus the reward of 100 gives the 150 expected both in the
    // preferences and in the text.
    engine::Preferences::setInt("totalcoins", 50);

    demo.showRewardedMainMenuVideo();
    seconds(3);
    EXPECT_TRUE(logged("You got 100 coins reward"));
    EXPECT_EQ(engine::Preferences::getInt("totalcoins"), 150);
    EXPECT_EQ(text.text(), "Total Coins: 150");
    (void)m;

    // The callback is called directly with a result other than completion; the balance must stay
    // at 150.
    demo.onRewarded("something else", "tag");
    EXPECT_EQ(engine::Preferences::getInt("totalcoins"), 150);
}

// The SDK test scene loads from the shipped content, falls back to the built-in documents (the
// shipped servers never resolve) and its buttons reach the managers.
TEST(SdkTestScene, LoadsAndItsButtonsReachTheManagers) {
    // This test uses no fixture, because it runs on the shipped content instead of a scratch
    // folder. It therefore resets static state itself, before and after.
    engine::StaticState::resetAll();
    engine::CaptureSink log;
    // Only user data is written, to a folder of its own; the process id keeps parallel runs apart.
    const fs::path user = fs::temp_directory_path() / ("k9sdk-scene-" + std::to_string(::getpid()));
    {
        engine::EngineConfig config;
        config.contentDir = K9_CONTENT_DIR;
        config.userDataDir = user;
        engine::Engine e(config);
        app::registerAppTypes(e.types());
        engine::ModuleOptions modules;
        // Ui: the scene's pictures are UI sprites.
        modules.modules = {engine::Module::Settings, engine::Module::Scenes, engine::Module::Http,
                           engine::Module::ConfigServers, engine::Module::Sdk, engine::Module::Ui};
        // Limits how long the configuration servers may keep the test waiting before the built-in
        // documents are used.
        engine::installModules(e, modules).configServers->setTimeoutSeconds(2);
        const std::optional<std::string> error = e.loadSceneNow(92);
        ASSERT_FALSE(error.has_value()) << *error;
        e.step(0.02);
        game::RezidaDuvManager* ads = game::RezidaDuvManager::Instance();
        game::TarvixAnalyticsManager* analytics = game::TarvixAnalyticsManager::Instance();
        ASSERT_TRUE(ads && analytics);
        // Both switches come on only once a document has been applied, so they show that the
        // fallback worked.
        EXPECT_TRUE(ads->_AllEnabled) << log.text();
        EXPECT_TRUE(analytics->_AnalyticsEnabled) << log.text();

        engine::GameObject* button = engine::GameObject::find("Canvas/AnalyticsPanel/Level_Complete");
        ASSERT_NE(button, nullptr);
        // Invokes the button's event directly, without pointer input, so what is tested is the
        // connection stored in the scene.
        button->getComponent<engine::Button>()->onClick().invoke();
        EXPECT_EQ(engine::SdkRuntime::current()->analytics().back().event, "Level_Complete");

        engine::GameObject* inter = engine::GameObject::find("Canvas/AdsPanel/InterstitialMainMenu");
        ASSERT_NE(inter, nullptr);
        // Sixty steps of 0.05 s give the interstitial 3 s to load; clicked earlier, the button
        // could find no ad to show.
        for (int i = 0; i < 60; ++i) {
            e.step(0.05);
        }
        inter->getComponent<engine::Button>()->onClick().invoke();
        EXPECT_TRUE(engine::SdkRuntime::current()->fullScreenShowing()) << log.text();
    }
    // The inner block has ended, so the engine is gone before static state is reset and its user
    // folder removed.
    engine::StaticState::resetAll();
    std::error_code ec;
    fs::remove_all(user, ec);
}

} // namespace
} // namespace sdktest
