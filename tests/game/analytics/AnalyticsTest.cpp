// The analytics manager: event names, the configuration document, the gates and the two services.
#include "../ads/SdkTestSupport.h"

#include "game/ads/ConfigDocumentFetch.h"
#include "game/analytics/TarvixAnalyticsEvent.h"
#include "game/analytics/TarvixAnalyticsServerController.h"

#include "engine/sdk/FlurryAgent.h"

namespace sdktest {
namespace {

using engine::AnalyticsService;
using game::TarvixAnalyticsEvent;
using game::TarvixAnalyticsManager;
using game::TarvixAnalyticsServerController;

// Checks the analytics layer at both ends: the names events are given, and what reaches the two
// services once a configuration document has been applied. A document travels as JSON text through
// the server controller, which writes its flags and identifiers into the analytics manager;
// LogEvent then passes that manager's gates before a service is called. Results are read back from
// the recorded SDK calls and from the log. The log depends on a flag of the ads manager, so an ads
// manager is added before the analytics manager. The last test stands apart and checks how keys
// are masked in raw document text.
TEST(TarvixAnalyticsEvent, NamesEveryValue) {
    struct Case {
        int value;
        long long n;
        const char* expected;
    };
    // The number only matters for names with a numbered part: 15 with 4 gives player_4_purchased,
    // while 0 ignores it. Value 25 lies inside the range but has no name, and -1 and 33 lie just
    // outside 0 to 32; all three must give the fallback.
    const Case cases[] = {
        {0, 0, "DomainName"},
        {2, 0, "GameLaunch"},
        {3, 0, "play_btn_click"},
        {11, 0, "help_ban_click"},
        {13, 0, "watch_video_UnlcokLVL"},
        {15, 4, "player_4_purchased"},
        {18, 2, "vehicle_2_selected"},
        {24, 7, "item_7_selected"},
        {26, 3, "level_3_play"},
        {27, 12, "level_12_failed"},
        {28, 1, "level_1_complete"},
        {29, 10, "gamemode_10_selected"},
        {32, 0, "OnApplicationQuit"},
        {25, 1, "unrecognized"},
        {-1, 0, "unrecognized"},
        {33, 0, "unrecognized"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::getStringFromEventType(static_cast<TarvixAnalyticsEvent>(c.value), c.n), c.expected)
            << c.value;
    }
}

class Analytics : public SdkFixture {
protected:
    // An ads manager with diagnostics on (the gate analytics lines pass), and a started analytics
    // manager with `document` applied.
    TarvixAnalyticsManager& configured(const std::string& document) {
        // The frame runs before the document is applied, while analytics are still off. The
        // manager's start events are therefore refused, and a test sees only the events it logs
        // itself.
        boot();
        addAds();
        TarvixAnalyticsManager& a = addAnalytics();
        frames(1);
        TarvixAnalyticsServerController::Instance().populateTarvixAnalyticsParamsFromFile(document, a);
        return a;
    }
    // Both services share one record. Filtering keeps the order of the calls, so comparing vectors
    // checks order and duplicates as well as names.
    std::vector<std::string> events(AnalyticsService service) {
        std::vector<std::string> out;
        for (const auto& r : sdk().analytics()) {
            if (r.service == service) {
                out.push_back(r.event);
            }
        }
        return out;
    }
};

TEST_F(Analytics, EnabledWithoutIdentifiersSendsToTheSecondServiceOnly) {
    TarvixAnalyticsManager& a = configured(R"({"AnalyticsEnabled": true})");
    EXPECT_TRUE(a._AnalyticsEnabled);
    // The document has no AnalyticsIDs. That is reported as one error, yet the enabled flag is
    // still applied.
    EXPECT_EQ(log().count(engine::LogLevel::Error, "Error in json response format"), 1);
    EXPECT_TRUE(logged("Analytics are enabled From Server Side"));
    log().clear();
    a.LogEvent("Level_Play");
    // A negative number loses its sign, so -3 becomes level_3_play. The value 99 has no name but
    // is still sent, under the fallback name, rather than dropped.
    a.LogEvent(TarvixAnalyticsEvent::LevelPlay, -3);
    a.LogEvent(static_cast<TarvixAnalyticsEvent>(99));
    EXPECT_EQ(events(AnalyticsService::Firebase),
              (std::vector<std::string>{"Level_Play", "level_3_play", "unrecognized"}));
    EXPECT_TRUE(events(AnalyticsService::Flurry).empty());
    EXPECT_EQ(count("Flurry Id empty"), 3);
    EXPECT_FALSE(engine::FlurryAgent::isInitialized());
}

TEST_F(Analytics, FlurryIsBuiltFromTheDocument) {
    // The flags are given as the text "true" and the number 1 on purpose: both must count as true,
    // just like a JSON boolean.
    TarvixAnalyticsManager& a = configured(
        R"({"AnalyticsEnabled": "true", "DebugMode": 1, "AnalyticsIDs": {"FlurryID": "key", "OneSignalID": "os"}})");
    EXPECT_TRUE(a._DebugMode);
    EXPECT_EQ(a._adAnalyticsIDS._OneSignalID, "os");
    ASSERT_TRUE(engine::FlurryAgent::isInitialized());
    EXPECT_TRUE(engine::FlurryAgent::crashReporting());
    EXPECT_TRUE(engine::FlurryAgent::logEnabled());
    EXPECT_EQ(engine::FlurryAgent::logLevel(), 2);
    a.LogEvent("Play_Btn");
    EXPECT_EQ(events(AnalyticsService::Flurry), (std::vector<std::string>{"Play_Btn"}));
    EXPECT_EQ(events(AnalyticsService::Firebase), (std::vector<std::string>{"Play_Btn"}));
    EXPECT_TRUE(logged("TarvixLogsManager: TarvixAnalyticsManager: TarvixAnalytics EVENT: Play_Btn"));
}

TEST_F(Analytics, DisabledDocumentTouchesNothing) {
    boot();
    addAds();
    TarvixAnalyticsManager& a = addAnalytics();
    frames(1);
    // These values differ from what the document holds, so any write by a disabled document would
    // show in the checks below.
    a._DebugMode = true;
    a._adAnalyticsIDS._FlurryID = "kept";
    int raised = 0;
    TarvixAnalyticsServerController::onPopulateRezidaDuvParmsCallback.add([&raised] { ++raised; });
    TarvixAnalyticsServerController::Instance().populateTarvixAnalyticsParamsFromFile(
        R"({"AnalyticsEnabled": false, "DebugMode": false})", a);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(a._DebugMode);
    EXPECT_EQ(a._adAnalyticsIDS._FlurryID, "kept");
    EXPECT_TRUE(logged("Analytics are Disabled From Server Side"));
    a.LogEvent("Level_Complete");
    EXPECT_TRUE(logged("Analytics are disabled From Server"));
    EXPECT_TRUE(sdk().analytics().empty());

    // A text that is no document applies the empty configuration.
    TarvixAnalyticsServerController::Instance().populateTarvixAnalyticsParamsFromFile("[1,", a);
    // Broken text acts differently from a disabled document: it overwrites. The debug flag falls
    // from true to false and the identifier "kept" is lost.
    EXPECT_FALSE(a._DebugMode);
    EXPECT_TRUE(game::TarvixAdAnalyticsIDS::missing(a._adAnalyticsIDS._FlurryID));
}

TEST_F(Analytics, EventsBeforeTheCreationStepAreRefused) {
    boot();
    addAds();
    engine::GameObject& go = engine::GameObject::create("Analytics");
    // An inactive object holds back the component's creation step. The enabled flag is set by hand
    // so that the refusal cannot come from the disabled gate instead.
    go.setActive(false);
    auto& a = go.addComponent<TarvixAnalyticsManager>();
    a._AnalyticsEnabled = true;
    a.LogEvent("Level_Play");
    EXPECT_EQ(log().count(engine::LogLevel::Error, "LOAD SPLASH SCREEN ANALYTICS NOT WORKING..."), 1);
    EXPECT_TRUE(sdk().analytics().empty());
}

TEST_F(Analytics, StartLogsLaunchVersionAndDomain) {
    boot();
    addAds();
    TarvixAnalyticsManager& a = addAnalytics();
    a._AnalyticsEnabled = true; // scene data: no fetch without a domain, so this stays
    // The three start events are sent during this frame, in the order checked below.
    frames(1);
    EXPECT_TRUE(logged("Dear Developer Select Domain Name"));
    EXPECT_EQ(
        events(AnalyticsService::Firebase),
        (std::vector<std::string>{"GameLaunch_com.k9patrol.game", "VersionNo_1.2.3", "DomainName_NONE"}));
    TarvixAnalyticsManager::Log("Exit_Btn");
    engine().shutdown();
    const auto all = events(AnalyticsService::Firebase);
    // A fatal check is needed here, because indexing a shorter vector below would read past its
    // end.
    ASSERT_GE(all.size(), 5u);
    EXPECT_EQ(all[3], "Exit_Btn");
    EXPECT_EQ(all[4], "OnApplicationQuit");
}

TEST_F(Analytics, LogGateSilencesAnalyticsLines) {
    TarvixAnalyticsManager& a = configured(R"({"AnalyticsEnabled": true, "DebugMode": true})");
    // The flag silences lines, not events. Three paths that normally log follow: a sent event, a
    // refused event and an applied document. The log must stay empty, while the first Level_Failed
    // still reaches the service and the second is stopped by the cleared enabled flag.
    game::RezidaDuvManager::Instance()->_TarvixLogs = false;
    log().clear();
    a.LogEvent("Level_Failed");
    a._AnalyticsEnabled = false;
    a.LogEvent("Level_Failed");
    TarvixAnalyticsServerController::Instance().populateTarvixAnalyticsParamsFromFile(
        R"({"AnalyticsEnabled": true})", a);
    EXPECT_TRUE(log().records().empty()) << log().text();
    EXPECT_EQ(events(AnalyticsService::Firebase), (std::vector<std::string>{"Level_Failed"}));
}

TEST_F(Analytics, NoManagerMeansNoEvent) {
    boot();
    // The static call has to cope with there being no manager instance and simply send nothing.
    TarvixAnalyticsManager::Log("Level_Play");
    EXPECT_TRUE(sdk().analytics().empty());
}

} // namespace
TEST(ConfigDocumentLog, AnalyticsKeysAreHiddenWhateverTheDocumentLooksLike) {
    struct Case {
        std::string in;
        std::string out;
    };
    // An escaped quote does not end a value, so all of a\"b is replaced. A value cut off by the
    // end of the text is hidden without adding a closing quote. Empty values, numbers, a key name
    // with no colon after it and other keys such as AppID stay as they are. The x in the raw
    // strings is needed because (hidden)" contains the two characters that would end a plain raw
    // string.
    const Case cases[] = {
        {R"x({"AnalyticsIDs": {"FlurryID": "KEY-123", "OneSignalID": "abc"}})x",
         R"x({"AnalyticsIDs": {"FlurryID": "(hidden)", "OneSignalID": "(hidden)"}})x"},
        {"{\"FlurryID\" :\n \"a\\\"b\"}", "{\"FlurryID\" :\n \"(hidden)\"}"},
        {R"x({"FlurryID": "", "x": 1})x", R"x({"FlurryID": "", "x": 1})x"},
        {R"x({"FlurryID": 42})x", R"x({"FlurryID": 42})x"},
        {R"x({"FlurryID": "trunc)x", R"x({"FlurryID": "(hidden))x"},
        {R"x({"FlurryID)x", R"x({"FlurryID)x"},
        {R"x(["FlurryID", "FlurryID": "k"])x", R"x(["FlurryID", "FlurryID": "(hidden)"])x"},
        {R"x({"AdsEnabled": true, "AppID": "ca-app"})x", R"x({"AdsEnabled": true, "AppID": "ca-app"})x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::hideSecrets(c.in), c.out) << c.in;
    }
}

} // namespace sdktest
