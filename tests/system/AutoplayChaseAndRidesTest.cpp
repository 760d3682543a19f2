// The bot (`--autoplay`) in the first three side modes, headless from a new player's menus with a
// fixed seed: every level of the scrapyard, the bike chase and the checkpoint rides passes, and in a
// ride a fall taken on purpose is continued with the rewarded video from the last checkpoint passed.

#include "tests/system/PlayerData.h"
#include "tests/system/Program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace systemtest;

namespace {

constexpr auto Limit = std::chrono::seconds(60);

Outcome autoplay(const std::string& name, int mode, int level, const std::filesystem::path& data) {
    const auto dir = freshDir(name);
    return run(K9_PROGRAM,
               {"--headless", "--autoplay", "--seed", "7", "--data-dir", data.string(), "--mode", std::to_string(mode),
                "--level", std::to_string(level)},
               dir / "game.log", Limit);
}

struct ModeLevel {
    int mode;
    int level;
};

class AutoplayYardChaseRides : public ::testing::TestWithParam<ModeLevel> {};

TEST_P(AutoplayYardChaseRides, TheBotPassesTheLevelFromANewPlayersMenus) {
    const auto [mode, level] = GetParam();
    const std::string tag = "autoplay-mode" + std::to_string(mode) + "-level" + std::to_string(level);
    const auto data = freshDir(tag + "-data");
    const Outcome run = autoplay(tag, mode, level, data);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.has("autoplay: level " + std::to_string(level) + " passed in ")) << run.output;
    EXPECT_FALSE(run.has("gave up")) << run.output;
    // The pass is kept in the mode's own progress.
    EXPECT_GE(PlayerData(data).getInt("mode" + std::to_string(mode) + ".OPENLEVELS"), level + 1);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, AutoplayYardChaseRides,
                         ::testing::Values(ModeLevel{20, 1}, ModeLevel{20, 2}, ModeLevel{20, 3}, ModeLevel{21, 1},
                                           ModeLevel{21, 2}, ModeLevel{21, 3}, ModeLevel{22, 1}, ModeLevel{22, 2},
                                           ModeLevel{22, 3}),
                         [](const auto& info) {
                             return "Mode" + std::to_string(info.param.mode) + "Level" +
                                    std::to_string(info.param.level);
                         });

TEST(AutoplayCheckpointRide, AFallIsContinuedFromTheLastCheckpointAfterTheVideo) {
    const auto data = freshDir("autoplay-ride-off-data");
    // The bot rides off the causeway once, right after its second checkpoint.
    ::setenv("K9_AUTOPLAY_RIDE_OFF", "2", 1);
    const Outcome run = autoplay("autoplay-ride-off", 22, 1, data);
    ::unsetenv("K9_AUTOPLAY_RIDE_OFF");
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    const std::size_t fell = run.at("the rider fell (off the track)");
    const std::size_t resumed = run.at("resumed at checkpoint 1");
    ASSERT_NE(fell, std::string::npos) << run.output;
    ASSERT_NE(resumed, std::string::npos) << "the continue put the bike on the last checkpoint passed\n" << run.output;
    EXPECT_LT(fell, resumed);
    EXPECT_TRUE(run.has("continue2")) << run.output;
    // After the reload the moving checkpoint stands on the one after it.
    EXPECT_TRUE(run.has("checkpoint passed, next 3")) << run.output;
    EXPECT_TRUE(run.has("autoplay: level 1 passed in ")) << run.output;
}

} // namespace
