// The police-dog scene's three levels played headless from recordings made by hand in a window: each
// reaches the win panel (the pass opens the next level, counts the pass and pays the reward), and a dog
// that never moves runs out of time on the bomb.

#include "tests/system/PlayerData.h"
#include "tests/system/Program.h"
#include "tests/system/Recording.h"

#include <gtest/gtest.h>

#include <string>

using namespace systemtest;

namespace {

const std::filesystem::path screenshots = K9_SCREENSHOTS_DIR;

// Warnings and errors other than the find and first-aid levels' own completion line.
std::vector<std::string> unexpectedProblems(const Outcome& run) {
    std::vector<std::string> out;
    for (const std::string& line : run.problems()) {
        if (line.find("GameCOmpleted in Distance Bar") == std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

struct Mission {
    int level;
    const char* recording;
    const char* start;
};

class PoliceDogLevels : public ::testing::TestWithParam<Mission> {};

TEST_P(PoliceDogLevels, TheHandRecordingPlaysTheLevelToTheWinPanel) {
    const Mission m = GetParam();
    const auto dir = freshDir("scene3-level" + std::to_string(m.level));
    const auto data = dir / "player";
    PlayerData(data).setInt("CURRENTLEVEL1", m.level);

    const Outcome run = runGame({"--replay", (screenshots / m.recording).string(), "--data-dir", data.string()},
                                dir / "run.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.has(m.start)) << run.output;
    EXPECT_TRUE(run.has("level " + std::to_string(m.level) + ": passed")) << run.output;
    EXPECT_FALSE(run.has("failed")) << run.output;
    EXPECT_TRUE(unexpectedProblems(run).empty()) << run.output;
    PlayerData stored(data);
    EXPECT_EQ(stored.getInt("OPENLEVELS"), m.level + 1);
    EXPECT_EQ(stored.getInt("sessions1"), 1);
    EXPECT_EQ(stored.getInt("CASH"), m.level * 50 + 150);
    EXPECT_EQ(stored.getInt("CURRENTLEVEL1"), m.level) << "the run ends on the win panel";
}

INSTANTIATE_TEST_SUITE_P(Scene3, PoliceDogLevels,
                         ::testing::Values(Mission{1, "police-dog-level1.jsonl", "the start point \"Start1\""},
                                           Mission{2, "police-dog-level2.jsonl", "the start point \"Start2\""},
                                           Mission{3, "police-dog-level3.jsonl", "the start point \"Start3\""}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST(Scene3, ADogThatStaysAtTheStartRunsOutOfTimeOnTheBomb) {
    const auto dir = freshDir("scene3-timeout");
    const auto data = dir / "player";
    // Confirm the objective with Enter once it is typed, then nothing for the 60 s countdown.
    Recording r(3, 1, 2400);
    r.hold(260, 261, {"Return"}, {}, {"Submit"});
    const auto rec = r.write(dir / "idle.jsonl");
    const Outcome run = runGame({"--replay", rec.string(), "--data-dir", data.string()}, dir / "run.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.has("level 1: failed (a video may continue it)")) << run.output;
    EXPECT_FALSE(run.has("passed")) << run.output;
    PlayerData stored(data);
    EXPECT_FALSE(stored.has("OPENLEVELS"));
    EXPECT_EQ(stored.getInt("CASH"), 0);
    EXPECT_EQ(stored.getInt("sessions1"), 0);
}

} // namespace
