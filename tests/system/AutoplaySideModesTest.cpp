// The bot (`--autoplay`) in the fire brigade (mode 40), the tank run (41) and the bin route (42),
// headless from the loading scene through the menus with a fixed seed: it passes every level of each.
// The tank's levels are its three variants, so a pass of level 3 is a pass against the 50-second clock.

#include "tests/system/PlayerData.h"
#include "tests/system/Program.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

using namespace systemtest;

namespace {

constexpr auto Limit = std::chrono::seconds(140);

class AutoplaySideModes : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(AutoplaySideModes, TheBotPassesTheLevelFromANewPlayersMenus) {
    const auto [mode, level] = GetParam();
    const std::string name = "autoplay-mode" + std::to_string(mode) + "-level" + std::to_string(level);
    const auto data = freshDir(name + "-data");
    const auto dir = freshDir(name);
    const Outcome run = systemtest::run(K9_PROGRAM,
                                        {"--headless", "--autoplay", "--seed", "7", "--data-dir", data.string(),
                                         "--mode", std::to_string(mode), "--level", std::to_string(level)},
                                        dir / "game.log", Limit);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.has("autoplay: level " + std::to_string(level) + " passed in ")) << run.output;
    EXPECT_TRUE(run.has("autoplay: 1 of 1 levels passed")) << run.output;
    EXPECT_FALSE(run.has("gave up")) << run.output;
    // The mode keeps its own progress: the pass opened its next level.
    const std::string prefix = "mode" + std::to_string(mode) + ".";
    EXPECT_GE(PlayerData(data).getInt(prefix + "OPENLEVELS"), std::min(level + 1, 3)) << prefix;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, AutoplaySideModes,
                         ::testing::Combine(::testing::Values(40, 41, 42), ::testing::Range(1, 4)),
                         [](const auto& info) {
                             return "Mode" + std::to_string(std::get<0>(info.param)) + "Level" +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
