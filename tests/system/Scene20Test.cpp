// The scrapyard (scene 20) played headless with the controls a player uses: confirm the objective,
// hold the throttle, ram the marked wreck; the level passes and pays. A car that stays put runs out
// of time.

#include "tests/system/PlayerData.h"
#include "tests/system/Program.h"
#include "tests/system/Recording.h"

#include <gtest/gtest.h>

using namespace systemtest;

namespace {

TEST(Scene20, RammingTheMarkedWreckPassesTheFirstYardLevel) {
    const auto dir = freshDir("scene20-level1");
    const auto data = dir / "player";
    PlayerData(data).setInt("CURRENTLEVEL1", 1);
    // Enter confirms the objective once it is typed; then full throttle straight at the wreck ahead.
    Recording r(20, 1, 720);
    r.hold(300, 301, {"Return"}, {}, {"Submit"}).hold(340, 341, {"Return"}, {}, {"Submit"});
    r.hold(360, 560, {"W"}, {{"Vertical", 1}});
    const auto rec = r.write(dir / "ram.jsonl");
    const Outcome run = runGame({"--replay", rec.string(), "--data-dir", data.string()}, dir / "run.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.has("smashed Targets/Wreck1 (kind 1)")) << run.output;
    EXPECT_TRUE(run.has("level 1: passed")) << run.output;
    EXPECT_FALSE(run.has("failed")) << run.output;
    EXPECT_TRUE(run.problems().empty()) << run.output;
    PlayerData stored(data);
    EXPECT_EQ(stored.getInt("OPENLEVELS"), 2);
    EXPECT_GE(stored.getInt("CASH"), 200);
}

TEST(Scene20, EveryLevelStartsCleanlyAtItsOwnStartPoint) {
    for (int level = 1; level <= 3; ++level) {
        const auto dir = freshDir("scene20-start" + std::to_string(level));
        const auto data = dir / "player";
        PlayerData(data).setInt("CURRENTLEVEL1", level);
        // Confirm, then a few seconds of throttle: nothing in the yard may start the car in a wall or crate.
        Recording r(20, 1, 480);
        r.hold(300, 301, {"Return"}, {}, {"Submit"}).hold(340, 341, {"Return"}, {}, {"Submit"});
        r.hold(360, 420, {"W"}, {{"Vertical", 1}});
        const Outcome run = runGame({"--replay", r.write(dir / "start.jsonl").string(), "--data-dir", data.string()},
                                    dir / "run.log");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(run.has("the start point \"Start" + std::to_string(level) + "\"")) << run.output;
        EXPECT_TRUE(run.has("levNo:  " + std::to_string(level))) << run.output;
        EXPECT_TRUE(run.problems().empty()) << run.output;
        EXPECT_FALSE(run.has("passed")) << "level " << level << " needs more than a straight run\n" << run.output;
    }
}

TEST(Scene20, ACarThatNeverMovesRunsOutOfTime) {
    const auto dir = freshDir("scene20-idle");
    const auto data = dir / "player";
    Recording r(20, 1, 2300);
    r.hold(300, 301, {"Return"}, {}, {"Submit"}).hold(340, 341, {"Return"}, {}, {"Submit"});
    const auto rec = r.write(dir / "idle.jsonl");
    const Outcome run = runGame({"--replay", rec.string(), "--data-dir", data.string()}, dir / "run.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.has("level 1: failed")) << run.output;
    EXPECT_FALSE(run.has("smashed")) << run.output;
    EXPECT_FALSE(PlayerData(data).has("OPENLEVELS"));
}

TEST(Scene20, TheScrapyardCardOfTheModePanelLeadsToItsOwnLevelOne) {
    const auto dir = freshDir("scene20-from-menu");
    const auto data = dir / "player";
    // Menu -> Play -> the Scrapyard card (top middle of the mode grid) -> level 1, all by mouse.
    constexpr double PlayX = 52 + 180, PlayY = 720 - (250 + 42);
    constexpr double ScrapyardX = 640, ScrapyardY = 360 + 113;
    // A three-level grid stands centred: level 1 is the left of the three.
    constexpr double Level1X = 453, Level1Y = 720 - 370;
    // The level selection opens behind an interstitial that ends on its own after 2 s headless.
    Recording r(0, 3, 340);
    r.click(80, PlayX, PlayY).click(210, ScrapyardX, ScrapyardY).click(230, Level1X, Level1Y);
    const Outcome run = runGame({"--replay", r.write(dir / "menu.jsonl").string(), "--data-dir", data.string()},
                                dir / "game.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.has("levNo:  1")) << run.output;
    PlayerData stored(data);
    EXPECT_EQ(stored.getInt("mode20.CURRENTLEVEL1"), 1) << "the scrapyard keeps its own progress";
}

} // namespace
