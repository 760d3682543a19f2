// The bot (`--autoplay`) on the open world's deliveries (mode 30), headless from the loading scene
// through the menus with a fixed seed: it drives the patrol car to the depot, takes the van there and
// delivers to the drop, and the level passes. Level 2 starts on a nearly empty tank (half a minute of
// driving), so it passes only if the bot calls at a fuel station on the way; level 3 starts on the
// take-off strip, and the bot flies the patrol car over the lake to the depot (by the fly button).

#include "tests/system/PlayerData.h"
#include "tests/system/Program.h"

#include <gtest/gtest.h>

#include <string>

using namespace systemtest;

namespace {

constexpr auto Limit = std::chrono::seconds(200);

class AutoplayOpenWorld : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayOpenWorld, TheBotDeliversFromANewPlayersMenus) {
    const int level = GetParam();
    const std::string name = "autoplay-open-world-level" + std::to_string(level);
    const auto data = freshDir(name + "-data");
    const auto dir = freshDir(name);
    const Outcome run = systemtest::run(K9_PROGRAM,
                                        {"--headless", "--autoplay", "--seed", "7", "--data-dir", data.string(),
                                         "--mode", "30", "--level", std::to_string(level)},
                                        dir / "game.log", Limit);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.has("autoplay: level " + std::to_string(level) + " passed in ")) << run.output;
    EXPECT_TRUE(run.has("autoplay: 1 of 1 levels passed")) << run.output;
    EXPECT_FALSE(run.has("gave up")) << run.output;
    EXPECT_FALSE(run.has("out of fuel")) << run.output;
    if (level == 3) {
        EXPECT_TRUE(run.has("autoplay: Car takes off at ")) << run.output;
        EXPECT_TRUE(run.has("autoplay: Car lands ")) << run.output;
    }
    EXPECT_GE(PlayerData(data).getInt("mode30.OPENLEVELS"), level + 1);
}

INSTANTIATE_TEST_SUITE_P(Deliveries, AutoplayOpenWorld, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

} // namespace
