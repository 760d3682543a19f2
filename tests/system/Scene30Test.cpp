// The open world (scene 30) and the taxi shifts (scene 31) played headless with the controls a player
// uses: every level opens cleanly, its objective is confirmed and a few seconds of driving or walking
// raise no error; the first delivery starts the patrol car at its own start point.

#include "tests/system/PlayerData.h"
#include "tests/system/Program.h"
#include "tests/system/Recording.h"

#include <gtest/gtest.h>

using namespace systemtest;

namespace {

Outcome play(int scene, int level, const std::string& name) {
    const auto dir = freshDir(name);
    const auto data = dir / "player";
    PlayerData(data).setInt("CURRENTLEVEL1", level);
    Recording r(scene, 1, 480);
    r.hold(300, 301, {"Return"}, {}, {"Submit"}).hold(340, 341, {"Return"}, {}, {"Submit"});
    r.hold(360, 470, {"W"}, {{"Vertical", 1}});
    return runGame({"--replay", r.write(dir / "start.jsonl").string(), "--data-dir", data.string()}, dir / "run.log");
}

// One program run per level, so a slow machine spends the test's time limit on one level, not four.
class Scene30Level : public ::testing::TestWithParam<int> {};

TEST_P(Scene30Level, StartsCleanly) {
    const int level = GetParam();
    const Outcome run = play(30, level, "scene30-start" + std::to_string(level));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.has("delivery level " + std::to_string(level) + ": Car starts at \"Start" +
                        std::to_string(level) + "\""))
        << run.output;
    EXPECT_TRUE(run.problems().empty()) << "level " << level << "\n" << run.output;
    EXPECT_FALSE(run.has("passed")) << run.output;
}
INSTANTIATE_TEST_SUITE_P(EveryLevel, Scene30Level, ::testing::Values(1, 2, 3, 4));

class Scene31Shift : public ::testing::TestWithParam<int> {};

TEST_P(Scene31Shift, StartsCleanly) {
    const int shift = GetParam();
    const Outcome run = play(31, shift, "scene31-start" + std::to_string(shift));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(run.has("level not found !")) << run.output;
    EXPECT_TRUE(run.problems().empty()) << "shift " << shift << "\n" << run.output;
    EXPECT_FALSE(run.has("passed")) << run.output;
}
INSTANTIATE_TEST_SUITE_P(EveryShift, Scene31Shift, ::testing::Values(1, 2, 3));

} // namespace
