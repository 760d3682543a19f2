// The bot (`--autoplay`) playing the police-dog missions headless from the loading scene, through the
// menus, with a fixed seed: every level passes, one level after the other through the win panel, and
// a bot told to stand still fails on the countdown with that reason.

#include "tests/system/PlayerData.h"
#include "tests/system/Program.h"

#include <gtest/gtest.h>

#include <string>

using namespace systemtest;

namespace {

// Unpaced, a level takes seconds in an optimised build and a few minutes in a debug build on a loaded
// machine (the busiest levels' crowds); the limit only catches a bot that went round in circles (it
// stays below the test's own time limit, so the run's output is kept for a look).
constexpr auto Limit = std::chrono::seconds(280);

Outcome autoplay(const std::string& name, std::vector<std::string> args, const std::filesystem::path& data) {
    const auto dir = freshDir(name);
    std::vector<std::string> all{"--headless", "--autoplay", "--seed", "7", "--data-dir", data.string()};
    all.insert(all.end(), args.begin(), args.end());
    return run(K9_PROGRAM, all, dir / "game.log", Limit);
}

class AutoplayPoliceDog : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayPoliceDog, TheBotPassesTheLevelFromANewPlayersMenus) {
    const int level = GetParam();
    const auto data = freshDir("autoplay-data-" + std::to_string(level));
    const Outcome run =
        autoplay("autoplay-level" + std::to_string(level), {"--level", std::to_string(level)}, data);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.has("autoplay: level " + std::to_string(level) + " passed in ")) << run.output;
    EXPECT_TRUE(run.has("autoplay: 1 of 1 levels passed")) << run.output;
    EXPECT_FALSE(run.has("gave up")) << run.output;
    // A new player has only level 1 open: the bot opened the rest with the grid's unlock videos, and
    // the pass opened the next one.
    EXPECT_GE(PlayerData(data).getInt("OPENLEVELS"), level + 1);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, AutoplayPoliceDog, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST(Autoplay, AfterAPassTheWinPanelLeadsToTheNextLevel) {
    const auto data = freshDir("autoplay-next-data");
    const Outcome run = autoplay("autoplay-next", {"--last-level", "2"}, data);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    const std::size_t first = run.at("autoplay: level 1 passed in ");
    const std::size_t second = run.at("autoplay: level 2 passed in ");
    ASSERT_NE(first, std::string::npos) << run.output;
    ASSERT_NE(second, std::string::npos) << run.output;
    EXPECT_LT(first, second);
    EXPECT_TRUE(run.has("autoplay: 2 of 2 levels passed")) << run.output;
    // Level 2 came through the win panel's next-level button, which moves the current level on.
    PlayerData stored(data);
    EXPECT_EQ(stored.getInt("CURRENTLEVEL1"), 2);
    EXPECT_EQ(stored.getInt("OPENLEVELS"), 3);
}

TEST(Autoplay, ABotThatStandsStillFailsOnTheCountdown) {
    const auto data = freshDir("autoplay-idle-data");
    const Outcome run = autoplay("autoplay-idle", {"--level", "1", "--autoplay-idle"}, data);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(run.has("autoplay: level 1 failed (time is up) after ")) << run.output;
    EXPECT_FALSE(run.has("passed in")) << run.output;
    EXPECT_TRUE(run.has("autoplay: 0 of 1 levels passed")) << run.output;
    EXPECT_EQ(PlayerData(data).getInt("OPENLEVELS"), 1);
}

// The bot plays only through input: its run, recorded, replays to the same pass without the bot.
TEST(Autoplay, TheBotsRecordedInputAloneReplaysToThePass) {
    const auto dir = freshDir("autoplay-replay");
    const auto recording = dir / "bot.jsonl";
    const Outcome played =
        autoplay("autoplay-replay-bot", {"--level", "3", "--record", recording.string()}, dir / "bot-player");
    ASSERT_EQ(played.status, 0) << played.output;
    ASSERT_TRUE(played.has("level 3: passed")) << played.output;

    const Outcome replayed =
        run(K9_PROGRAM,
            {"--headless", "--replay", recording.string(), "--data-dir", (dir / "replay-player").string()},
            dir / "replay.log", Limit);
    ASSERT_FALSE(replayed.timedOut) << replayed.output;
    EXPECT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_FALSE(replayed.has("autoplay: ")) << replayed.output;
    EXPECT_TRUE(replayed.has("level 3: passed")) << replayed.output;
    EXPECT_GE(PlayerData(dir / "replay-player").getInt("OPENLEVELS"), 4);
}

TEST(Autoplay, AModeTheBuildLacksEndsTheRunWithAReason) {
    const auto data = freshDir("autoplay-nomode-data");
    const Outcome run = autoplay("autoplay-nomode", {"--mode", "77"}, data);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(run.has("autoplay: gave up: the mode panel has no button for mode 77")) << run.output;
}

} // namespace
