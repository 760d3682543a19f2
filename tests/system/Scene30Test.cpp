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

TEST(Scene30, EveryOpenWorldLevelStartsCleanly) {
    for (int level = 1; level <= 4; ++level) {
        const Outcome run = play(30, level, "scene30-start" + std::to_string(level));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(run.has("delivery level " + std::to_string(level) + ": Car starts at \"Start" +
                            std::to_string(level) + "\""))
            << run.output;
        EXPECT_TRUE(run.problems().empty()) << "level " << level << "\n" << run.output;
        EXPECT_FALSE(run.has("passed")) << run.output;
    }
}

TEST(Scene31, EveryTaxiShiftStartsCleanly) {
    for (int level = 1; level <= 3; ++level) {
        const Outcome run = play(31, level, "scene31-start" + std::to_string(level));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_FALSE(run.has("level not found !")) << run.output;
        EXPECT_TRUE(run.problems().empty()) << "shift " << level << "\n" << run.output;
        EXPECT_FALSE(run.has("passed")) << run.output;
    }
}

} // namespace
