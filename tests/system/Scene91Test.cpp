// The level test scene played to its result panels, and what the player's progress looks like in
// the next run.

#include "tests/system/PlayerData.h"
#include "tests/system/Program.h"
#include "tests/system/Recording.h"

#include <gtest/gtest.h>

#include <string>

using namespace systemtest;

namespace {

const std::filesystem::path screenshots = K9_SCREENSHOTS_DIR;

// Panel buttons in screen pixels (1280 x 720, from the bottom-left): the panel frame is centred.
constexpr double NextLevelX = 640, NextLevelY = 360 - 30;
constexpr double FailRestartX = 640 - 250, FailRestartY = 360 - 160;

// The scene's result keys: O confirms the objective, then P passes or H loses all health.
Recording resultRun(const std::string& resultKey, int frames) {
    Recording r(91, 1, frames);
    r.tap(100, "O").tap(120, resultKey);
    return r;
}

// A short run that only starts the level, to see which level the store makes current.
Outcome startOnly(const std::filesystem::path& data, const std::string& name) {
    return runGame({"--scene", "91", "--frames", "5", "--seed", "1", "--data-dir", data.string()},
                   data.parent_path() / (name + ".log"));
}

} // namespace

TEST(Scene91, PassingLevelOneAndPressingNextStartsLevelTwoNowAndInTheNextRun) {
    const auto dir = freshDir("scene91-next");
    const auto data = dir / "player";
    const auto rec = resultRun("P", 170).click(140, NextLevelX, NextLevelY).write(dir / "next.jsonl");

    const Outcome first =
        runGame({"--scene", "91", "--replay", rec.string(), "--data-dir", data.string()}, dir / "first.log");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(first.has("stopped after 170 frames")) << first.output;
    // The level starts at its level-1 start point; Next reloads the scene at level 2's.
    ASSERT_NE(first.at("start point \"Start1\""), std::string::npos) << first.output;
    ASSERT_NE(first.at("start point \"Start2\""), std::string::npos) << first.output;
    EXPECT_LT(first.at("start point \"Start1\""), first.at("start point \"Start2\""));
    EXPECT_TRUE(first.problems().empty()) << first.output;
    {
        PlayerData stored(data);
        EXPECT_EQ(stored.getInt("OPENLEVELS"), 2);
        EXPECT_EQ(stored.getInt("CURRENTLEVEL1"), 2);
        EXPECT_EQ(stored.getInt("sessions1"), 1);
        EXPECT_EQ(stored.getInt("CASH"), 1 * 50 + 150); // the level-1 reward
    }

    const Outcome second = startOnly(data, "second");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(second.has("start point \"Start2\"")) << second.output;
    EXPECT_FALSE(second.has("start point \"Start1\"")) << second.output;
    PlayerData stored(data);
    EXPECT_EQ(stored.getInt("CURRENTLEVEL1"), 2);
    EXPECT_EQ(stored.getInt("CASH"), 200);
}

TEST(Scene91, TheDocumentedWinRecordingOpensLevelTwoButKeepsLevelOneCurrent) {
    const auto dir = freshDir("scene91-win");
    const auto data = dir / "player";
    const Outcome run = runGame({"--scene", "91", "--replay", (screenshots / "win-panel.jsonl").string(),
                                 "--data-dir", data.string()},
                                dir / "win.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.has("stopped after 150 frames")) << run.output;
    EXPECT_FALSE(run.has(": failed (")) << run.output;
    EXPECT_TRUE(run.problems().empty()) << run.output;
    {
        PlayerData stored(data);
        EXPECT_EQ(stored.getInt("OPENLEVELS"), 2);
        EXPECT_EQ(stored.getInt("CURRENTLEVEL1"), 1);
        EXPECT_EQ(stored.getInt("sessions1"), 1);
        EXPECT_EQ(stored.getInt("CASH"), 200);
    }
    // Passing again does not open more than the next level, and pays again.
    const Outcome again = runGame({"--scene", "91", "--replay", (screenshots / "win-panel.jsonl").string(),
                                   "--data-dir", data.string()},
                                  dir / "again.log");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_TRUE(again.has("start point \"Start1\"")) << again.output;
    PlayerData stored(data);
    EXPECT_EQ(stored.getInt("OPENLEVELS"), 2);
    EXPECT_EQ(stored.getInt("sessions1"), 2);
    EXPECT_EQ(stored.getInt("CASH"), 400);
}

TEST(Scene91, HealthFailureEndsTheLevelWithoutProgressAndRestartPlaysLevelOneAgain) {
    const auto dir = freshDir("scene91-fail");
    const auto data = dir / "player";

    const Outcome documented =
        runGame({"--scene", "91", "--replay", (screenshots / "fail-panel.jsonl").string(), "--data-dir",
                 data.string()},
                dir / "fail.log");
    ASSERT_EQ(documented.status, 0) << documented.output;
    EXPECT_TRUE(documented.has("stopped after 150 frames")) << documented.output;
    EXPECT_TRUE(documented.has("info: level 1: failed (health lost)")) << documented.output;
    EXPECT_TRUE(documented.problems().empty()) << documented.output;
    {
        PlayerData stored(data);
        EXPECT_FALSE(stored.has("OPENLEVELS"));
        EXPECT_EQ(stored.getInt("sessions1"), 0);
        EXPECT_EQ(stored.getInt("CASH"), 0);
        EXPECT_EQ(stored.getInt("CURRENTLEVEL1"), 1);
    }

    // The fail panel's Restart reloads the level, which starts again at level 1's start point.
    const auto rec = resultRun("H", 170).click(140, FailRestartX, FailRestartY).write(dir / "restart.jsonl");
    const Outcome restarted = runGame(
        {"--scene", "91", "--replay", rec.string(), "--data-dir", data.string()}, dir / "restart.log");
    ASSERT_EQ(restarted.status, 0) << restarted.output;
    const auto failedAt = restarted.at("info: level 1: failed (health lost)");
    ASSERT_NE(failedAt, std::string::npos) << restarted.output;
    EXPECT_NE(restarted.output.find("start point \"Start1\"", failedAt), std::string::npos)
        << "no restart after the failure:\n"
        << restarted.output;
    EXPECT_FALSE(restarted.has("start point \"Start2\"")) << restarted.output;
    EXPECT_TRUE(restarted.problems().empty()) << restarted.output;
    PlayerData stored(data);
    EXPECT_FALSE(stored.has("OPENLEVELS"));
    EXPECT_EQ(stored.getInt("CASH"), 0);
}
