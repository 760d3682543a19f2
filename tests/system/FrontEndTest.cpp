// The game as a player starts it: no scene flag, the loading scene, the main menu, the level
// selection and the police-dog scene, played headless from scripted keys, pad buttons and clicks.

#include "tests/system/PlayerData.h"
#include "tests/system/Program.h"
#include "tests/system/Recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace systemtest;

namespace {

// Frames are 1/30 s. The loading scene switches after 2.01 s (frame 61).
constexpr int MenuReady = 80;

// One key press as the game sees it: the key and the menu button or axis it drives.
void press(Recording& r, int frame, const std::string& key, const std::map<std::string, double>& axes = {},
           const std::vector<std::string>& buttons = {}) {
    r.hold(frame, frame + 1, {key}, axes, buttons);
}
void enter(Recording& r, int frame) {
    press(r, frame, "Return", {}, {"Submit"});
}

// Pause button (top right) and the pause panel's Menu button, in pixels from the bottom-left of 1280 x 720.
constexpr double PauseX = 1280 - 20 - 75, PauseY = 720 - 20 - 30;
constexpr double PauseMenuX = 640 + 170, PauseMenuY = 360 - 110;
constexpr int RoadFrames = 1300;

// Menu -> Play -> police-dog missions -> level 1 -> confirm the objective -> run up Main Street to the
// bomb and stay beside it until it is defused -> Next -> level 2 -> confirm -> pause -> Menu -> Escape
// -> Yes.
Recording wholeRoad() {
    Recording r(0, 3, RoadFrames);
    enter(r, MenuReady);       // Play (focused when the menu opens)
    enter(r, 130);             // the police-dog missions card
    enter(r, 150);             // level 1
    enter(r, 400);             // the objective's OK, once it is typed
    r.hold(410, 760, {"W"}, {{"Vertical", 1}, {"MenuVertical", 1}});
    enter(r, 930);             // Next level on the win panel
    enter(r, 1150);            // level 2's objective
    r.click(1170, PauseX, PauseY);
    r.click(1190, PauseMenuX, PauseMenuY);
    press(r, 1250, "Escape", {}, {"Cancel"}); // the exit panel
    // Yes: the exit panel opens on No; one step left and confirm.
    press(r, 1265, "LeftArrow", {{"MenuHorizontal", -1}});
    enter(r, 1275);
    return r;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++n;
    }
    return n;
}


// What every run of the whole road leaves behind, with or without a configuration server.
void expectTheWholeRoad(const Outcome& run, const std::filesystem::path& data) {
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(run.timedOut);
    // It quit from the exit panel, before the recording ran out.
    EXPECT_FALSE(run.has("stopped after " + std::to_string(RoadFrames) + " frames")) << run.output;
    EXPECT_TRUE(run.has("the start point \"Start1\"")) << run.output;
    EXPECT_TRUE(run.has("the start point \"Start2\"")) << run.output;
    EXPECT_LT(run.at("the start point \"Start1\""), run.at("the start point \"Start2\""));
    EXPECT_FALSE(run.has("info: failed")) << run.output;

    PlayerData stored(data);
    EXPECT_EQ(stored.getInt("initOnce"), 100);
    EXPECT_EQ(stored.getInt("OPENLEVELS"), 2);
    EXPECT_EQ(stored.getInt("CURRENTLEVEL1"), 2);
    EXPECT_EQ(stored.getInt("sessions1"), 1);
    for (const std::string service : {"firebase", "flurry"}) {
        const auto events = stored.events(service);
        std::string all;
        for (const auto& e : events) {
            all += e + "\n";
        }
        SCOPED_TRACE(service + ":\n" + all);
        // One analytics manager all the way: it started once and said goodbye once.
        EXPECT_EQ(std::count(events.begin(), events.end(), "GameLaunch_com.k9patrol.game"), 1);
        EXPECT_EQ(std::count(events.begin(), events.end(), "OnApplicationQuit"), 1);
        auto at = events.begin();
        for (const std::string name : {"Play_Btn", "Game_Mode_Selected", "Level_Complete", "Exit_Btn", "OnApplicationQuit"}) {
            at = std::find(at, events.end(), name);
            EXPECT_NE(at, events.end()) << name << " missing or out of order";
        }
    }
}

} // namespace

TEST(FrontEnd, TheWholeRoadAgainstTheDevServerFetchesEachDocumentOnce) {
    const auto dir = freshDir("frontend-road-devserver");
    const auto data = dir / "player";
    const auto rec = wholeRoad().write(dir / "road.jsonl");
    DevServer server({}, dir / "server.log");

    const Outcome run = runGame({"--replay", rec.string(), "--data-dir", data.string(), "--config-server", server.url()},
                                dir / "game.log");
    EXPECT_TRUE(server.stop());
    expectTheWholeRoad(run, data);
    // Each document is asked for once, whatever scenes were loaded, and the served one is used.
    const std::string served = server.output();
    EXPECT_EQ(count(served, "GET /AdsMediation/com.k9patrol.game.json"), 1u) << served;
    EXPECT_EQ(count(served, "GET /TarvixAnalytics/com.k9patrol.game.json"), 1u) << served;
    EXPECT_TRUE(run.has("TarvixLogs are enabled From Server Side")) << run.output;
    EXPECT_TRUE(run.problems().empty()) << run.output;
}

TEST(FrontEnd, TheWholeRoadWithNoServerRunsOnTheBuiltInDocuments) {
    const auto dir = freshDir("frontend-road-offline");
    const auto data = dir / "player";
    const auto rec = wholeRoad().write(dir / "road.jsonl");

    const Outcome run = runGame({"--replay", rec.string(), "--data-dir", data.string()}, dir / "game.log");
    expectTheWholeRoad(run, data);
    // The placeholder address is passed over without asking the resolver (logged for the ads document;
    // the built-in one turns the SDK's log off before the analytics document is read).
    EXPECT_EQ(count(run.output, "no configuration server is set (https://config.tarvix.invalid/"), 1u) << run.output;
    EXPECT_FALSE(run.has("Could not resolve host")) << run.output;
    EXPECT_TRUE(run.has("\"AdmobAppID\": \"k9patrol-ads-app\"")) << run.output;
    EXPECT_TRUE(run.problems().empty()) << run.output;
}

// The menu's buttons in pixels from the bottom-left of 1280 x 720.
constexpr double PlayX = 52 + 180, PlayY = 720 - (250 + 42);
constexpr double ModeX = 640 - 406, ModeY = 360 + 113;
constexpr double Level1X = 640 - 447 + 75, Level1Y = 720 - (370 - 168 + 75);
constexpr double ExitYesX = 640 - 150, ExitYesY = 360 - 165 + 36 + 32;

enum class Device { Keyboard, Pad, Mouse };

struct DeviceCase {
    const char* name;
    Device device;
};

void PrintTo(const DeviceCase& c, std::ostream* os) {
    *os << c.name;
}

class FrontEndDevices : public testing::TestWithParam<DeviceCase> {};

// Menu -> Play -> the police-dog missions -> level 1, with one kind of input only.
TEST_P(FrontEndDevices, APlayerReachesLevelOne) {
    const DeviceCase& c = GetParam();
    const auto dir = freshDir(std::string("frontend-reach-") + c.name);
    const auto data = dir / "player";
    Recording r(0, 4, 200);
    switch (c.device) {
    case Device::Keyboard:
        // Down then Up again on the menu: the focus comes back to Play.
        press(r, MenuReady, "DownArrow", {{"MenuVertical", -1}});
        press(r, MenuReady + 5, "UpArrow", {{"MenuVertical", 1}});
        enter(r, MenuReady + 10);
        enter(r, 130);
        enter(r, 150);
        break;
    case Device::Pad:
        // Pad buttons and the d-pad only: no key is held.
        r.hold(MenuReady, MenuReady + 1, {}, {{"MenuVertical", -1}});
        r.hold(MenuReady + 5, MenuReady + 6, {}, {{"MenuVertical", 1}});
        r.hold(MenuReady + 10, MenuReady + 11, {}, {}, {"Submit"});
        r.hold(130, 131, {}, {}, {"Submit"});
        r.hold(150, 151, {}, {}, {"Submit"});
        break;
    case Device::Mouse:
        r.click(MenuReady, PlayX, PlayY).click(130, ModeX, ModeY).click(150, Level1X, Level1Y);
        break;
    }
    const Outcome run = runGame({"--replay", r.write(dir / "reach.jsonl").string(), "--data-dir", data.string()},
                                dir / "game.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.has("the start point \"Start1\"")) << run.output;
    PlayerData stored(data);
    EXPECT_EQ(stored.getInt("CURRENTLEVEL1"), 1);
    const auto events = stored.events("firebase");
    EXPECT_NE(std::find(events.begin(), events.end(), "Game_Mode_Selected"), events.end());
}

INSTANTIATE_TEST_SUITE_P(FrontEnd, FrontEndDevices,
                         testing::Values(DeviceCase{"Keyboard", Device::Keyboard}, DeviceCase{"Pad", Device::Pad},
                                         DeviceCase{"Mouse", Device::Mouse}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrontEnd, EscapeOnTheMenuOpensTheExitPanelAndYesQuitsWithStatusZero) {
    const auto dir = freshDir("frontend-exit");
    const auto data = dir / "player";
    Recording r(0, 5, 300);
    press(r, MenuReady, "Escape", {}, {"Cancel"});
    // A second back press keeps the panel open (and asks again).
    press(r, MenuReady + 10, "Escape", {}, {"Cancel"});
    r.click(MenuReady + 30, ExitYesX, ExitYesY);
    const Outcome run = runGame({"--replay", r.write(dir / "exit.jsonl").string(), "--data-dir", data.string()},
                                dir / "game.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(run.has("stopped after 300 frames")) << run.output;
    PlayerData stored(data);
    const auto events = stored.events("firebase");
    EXPECT_EQ(std::count(events.begin(), events.end(), "Exit_Btn"), 2);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "OnApplicationQuit");
}
