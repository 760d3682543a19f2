// The sandbox walked and jumped through by a scripted player.

#include "tests/system/Program.h"
#include "tests/system/Recording.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace systemtest;

namespace {

// The recording's lines; keys and buttons held are sets, so their order is not compared.
std::vector<nlohmann::json> lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::istringstream text(readFile(file));
    for (std::string line; std::getline(text, line);) {
        // With exceptions off, a malformed line yields a discarded value instead of throwing; it
        // is not an object, so the sorting below skips it.
        auto frame = nlohmann::json::parse(line, nullptr, false);
        for (const char* set : {"keys", "buttons"}) {
            // The contains check must come before the indexing, because operator[] on a mutable
            // object would insert a null for a missing key and alter the frame being compared.
            if (frame.is_object() && frame.contains(set) && frame[set].is_array()) {
                std::sort(frame[set].begin(), frame[set].end());
            }
        }
        out.push_back(std::move(frame));
    }
    return out;
}

} // namespace

TEST(Scene90, WalkingTurningAndJumpingRunsCleanAndReplaysToTheSameRecording) {
    const auto dir = freshDir("scene90-walk");
    Recording walk(90, 7, 120);
    walk.hold(5, 50, {"W"}, {{"Vertical", 1.0}})
        .hold(51, 80, {"W", "A"}, {{"Vertical", 1.0}, {"Horizontal", -1.0}})
        .hold(60, 62, {"Space"}, {}, {"Jump"})
        .hold(90, 105, {"S", "D"}, {{"Vertical", -1.0}, {"Horizontal", 1.0}});
    const auto played = walk.write(dir / "walk.jsonl");
    const auto again = dir / "again.jsonl";

    const Outcome run = runGame({"--scene", "90", "--replay", played.string(), "--record", again.string(),
                                 "--data-dir", (dir / "player").string()},
                                dir / "walk.log");
    ASSERT_EQ(run.status, 0) << run.output;
    // This count must match the 120 frames given to the recording above.
    EXPECT_TRUE(run.has("stopped after 120 frames")) << run.output;
    EXPECT_TRUE(run.problems().empty()) << run.output;

    // Replaying while recording writes the same frames back.
    const auto want = lines(played);
    const auto got = lines(again);
    // Fatal on purpose: the loop indexes both vectors by want's size, so a shorter got would be
    // read past its end.
    ASSERT_EQ(got.size(), want.size()) << readFile(again);
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    }
}
