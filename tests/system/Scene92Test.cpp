// The SDK test scene against unreachable servers (the shipped settings) and against the devserver.

#include "tests/system/PlayerData.h"
#include "tests/system/Program.h"
#include "tests/system/Recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace systemtest;

namespace {

// Buttons in screen pixels (1280 x 720, from the bottom-left). The ads panel is the left 60 % of the
// screen, the analytics panel the rest; buttons sit at offsets from each panel's centre.
constexpr double AdsPanelX = 1280 * 0.3, AnalyticsPanelX = 1280 * 0.8, CentreY = 360;
constexpr double RewardedMainMenuX = AdsPanelX - 150, RewardedMainMenuY = CentreY - 70;
constexpr double LevelCompleteX = AnalyticsPanelX, LevelCompleteY = CentreY + 162;

bool contains(const std::vector<std::string>& events, const std::string& name) {
    return std::find(events.begin(), events.end(), name) != events.end();
}

std::string joined(const std::vector<std::string>& events) {
    std::string out;
    for (const auto& e : events) {
        out += e + "\n";
    }
    return out;
}

// Idle frames while the fetched configuration starts the networks and their first loads land.
Recording idle(int frames) {
    return Recording(92, 5, frames);
}

} // namespace

TEST(Scene92, UnreachableServersFallBackToTheBuiltInDocumentsAndTheDemoButtonsWork) {
    const auto dir = freshDir("scene92-offline");
    const auto data = dir / "player";
    // A rewarded video (0.5 s to load, 2 s to watch) pays 100 coins; an analytics button logs its name.
    Recording r(92, 5, 130);
    r.click(30, RewardedMainMenuX, RewardedMainMenuY).click(40, LevelCompleteX, LevelCompleteY);
    const auto rec = r.write(dir / "buttons.jsonl");

    const Outcome run = runGame({"--scene", "92", "--replay", rec.string(), "--data-dir", data.string()},
                                dir / "offline.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.has("stopped after 130 frames")) << run.output;
    // The shipped placeholder address is not asked for; the built-in ad document applies at once.
    EXPECT_TRUE(run.has("no configuration server is set (https://config.tarvix.invalid/AdsMediation/ is a placeholder)"))
        << run.output;
    EXPECT_FALSE(run.has("Could not resolve host")) << run.output;
    EXPECT_TRUE(run.has("\"AdmobAppID\": \"k9patrol-ads-app\"")) << run.output;
    EXPECT_TRUE(run.has("TarvixLogs are Disabled From Server Side")) << run.output;
    // A game with no server set up is not at fault: the run logs no problem at all.
    EXPECT_TRUE(run.problems().empty()) << run.output;

    PlayerData stored(data);
    EXPECT_EQ(stored.getInt("totalcoins"), 100);
    // The built-in analytics document turns both services on.
    for (const std::string service : {"firebase", "flurry"}) {
        const auto events = stored.events(service);
        SCOPED_TRACE(service + ":\n" + joined(events));
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), "GameLaunch_com.k9patrol.game");
        EXPECT_TRUE(contains(events, "VersionNo_0.1.0"));
        EXPECT_TRUE(contains(events, "DomainName_TARVIX_DOT_COM"));
        EXPECT_TRUE(contains(events, "Level_Complete"));
        EXPECT_EQ(events.back(), "OnApplicationQuit");
    }
    // The services' keys stay out of their files and of the log.
    EXPECT_EQ(readFile(data / "analytics-flurry.jsonl").find("k9patrol-analytics"), std::string::npos);
    EXPECT_FALSE(run.has("k9patrol-analytics")) << run.output;
}

TEST(Scene92, TheDevServersDocumentsAreFetchedAndUsed) {
    const auto dir = freshDir("scene92-devserver");
    const auto data = dir / "player";
    const auto rec = idle(45).write(dir / "idle.jsonl");
    DevServer server({}, dir / "server.log");

    const Outcome run = runGame({"--scene", "92", "--replay", rec.string(), "--data-dir", data.string(),
                                 "--config-server", server.url()},
                                dir / "game.log");
    EXPECT_TRUE(server.stop());
    EXPECT_FALSE(server.running());
    ASSERT_EQ(run.status, 0) << run.output;

    const std::string served = server.output();
    EXPECT_NE(served.find("GET /AdsMediation/com.k9patrol.game.json?random="), std::string::npos) << served;
    EXPECT_NE(served.find("GET /TarvixAnalytics/com.k9patrol.game.json?random="), std::string::npos)
        << served;
    EXPECT_EQ(served.find("-> 4"), std::string::npos) << served;
    EXPECT_EQ(served.find("-> 5"), std::string::npos) << served;

    // The served ad document turns the diagnostics on and its identifiers are the ones loaded.
    EXPECT_TRUE(run.has("TarvixLogs are enabled From Server Side")) << run.output;
    EXPECT_TRUE(run.has("Ads are enabled From Server Side")) << run.output;
    EXPECT_TRUE(run.has("Interstitial ad loaded for ca-app-pub-3940256099942544/1033173712")) << run.output;
    EXPECT_FALSE(run.has("k9patrol-ads-app")) << run.output;
    // The served analytics document is in debug mode: every event is also logged.
    EXPECT_TRUE(run.has("TarvixAnalytics EVENT: GameLaunch_com.k9patrol.game")) << run.output;
    EXPECT_TRUE(run.has("TarvixAnalytics EVENT: OnApplicationQuit")) << run.output;
    EXPECT_TRUE(run.problems().empty()) << run.output;
    // With the diagnostics on, the fetched analytics document is logged, but not its key.
    EXPECT_TRUE(run.has("AllJsonData: {")) << run.output;
    EXPECT_FALSE(run.has("DEVSERVER-FLURRY-KEY")) << run.output;

    PlayerData stored(data);
    const auto events = stored.events("flurry");
    EXPECT_TRUE(contains(events, "GameLaunch_com.k9patrol.game")) << joined(events);
}

// Each document falls back on its own: a broken ad document does not take the analytics with it.
struct FaultCase {
    const char* name;
    const char* fault;
    std::vector<std::string> logged;
    std::vector<std::string> absent;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name << " (" << c.fault << ")";
}

class Scene92Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Scene92Faults, TheAdDocumentFallsBackAndTheAnalyticsStillArrive) {
    const FaultCase& c = GetParam();
    const auto dir = freshDir(std::string("scene92-fault-") + c.name);
    const auto data = dir / "player";
    const auto rec = idle(30).write(dir / "idle.jsonl");
    DevServer server({"--fault", c.fault}, dir / "server.log");

    const Outcome run = runGame({"--scene", "92", "--replay", rec.string(), "--data-dir", data.string(),
                                 "--config-server", server.url()},
                                dir / "game.log");
    EXPECT_TRUE(server.stop()) << "the devserver had to be killed";
    ASSERT_EQ(run.status, 0) << run.output;
    for (const auto& text : c.logged) {
        EXPECT_TRUE(run.has(text)) << "missing \"" << text << "\":\n" << run.output;
    }
    for (const auto& text : c.absent) {
        EXPECT_FALSE(run.has(text)) << "unexpected \"" << text << "\":\n" << run.output;
    }
    PlayerData stored(data);
    EXPECT_TRUE(contains(stored.events("firebase"), "GameLaunch_com.k9patrol.game")) << server.output();
}

INSTANTIATE_TEST_SUITE_P(Scene92, Scene92Faults,
                         testing::Values(
                             // An HTTP error: the built-in document applies.
                             FaultCase{"NotFound",
                                       "/AdsMediation/*=status:404",
                                       {"\"AdmobAppID\": \"k9patrol-ads-app\""},
                                       {"ca-app-pub-3940256099942544"}},
                             // A broken body is no document at all: ads stay off, with no fallback.
                             FaultCase{"Truncated",
                                       "/AdsMediation/*=truncated",
                                       {"Error in json response format"},
                                       {"k9patrol-ads-app", "Interstitial ad loaded"}}),
                         [](const auto& info) { return std::string(info.param.name); });
