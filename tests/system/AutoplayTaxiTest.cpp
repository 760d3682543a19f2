// The bot (`--autoplay`) on the taxi shifts (mode 31), headless from the loading scene through the
// menus with a fixed seed: it walks the driver to the cab, drives to every fare and holds still at each
// stop, sits through the cutscenes, walks back to the office, and the shift passes.

#include "tests/system/PlayerData.h"
#include "tests/system/Program.h"

#include <gtest/gtest.h>

#include <string>

using namespace systemtest;

namespace {

constexpr auto Limit = std::chrono::seconds(240);

class AutoplayTaxi : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayTaxi, TheBotWorksTheShiftFromANewPlayersMenus) {
    const int shift = GetParam();
    const std::string name = "autoplay-taxi-shift" + std::to_string(shift);
    const auto data = freshDir(name + "-data");
    const auto dir = freshDir(name);
    const Outcome run = systemtest::run(K9_PROGRAM,
                                        {"--headless", "--autoplay", "--seed", "7", "--data-dir", data.string(),
                                         "--mode", "31", "--level", std::to_string(shift)},
                                        dir / "game.log", Limit);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.has("autoplay: level " + std::to_string(shift) + " passed in ")) << run.output;
    EXPECT_TRUE(run.has("autoplay: 1 of 1 levels passed")) << run.output;
    EXPECT_FALSE(run.has("gave up")) << run.output;
    // Taking control back and forth between the walkers and the cabs is quiet.
    EXPECT_TRUE(run.problems().empty()) << run.output;
    EXPECT_GE(PlayerData(data).getInt("mode31.OPENLEVELS"), shift + 1);
}

INSTANTIATE_TEST_SUITE_P(Shifts, AutoplayTaxi, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Shift" + std::to_string(info.param); });

} // namespace
