// Recordings the program cannot use stop it at start with status 2 and a message naming the problem;
// nothing else is touched.

#include "tests/system/Program.h"
#include "tests/system/Recording.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace systemtest;

namespace {

struct BadRecording {
    const char* name;
    const char* lines;                 // the file given to --replay (empty: a good recording of scene 91)
    std::vector<std::string> extra;    // more flags; "NOTES" stands for a text file of the player's
    std::vector<std::string> expected; // fragments of the message; "FILE" stands for the replay's path
};

void PrintTo(const BadRecording& c, std::ostream* os) {
    *os << c.name;
}

class Replay : public testing::TestWithParam<BadRecording> {};

TEST_P(Replay, UnusableInputStopsTheStartWithAMessage) {
    const BadRecording& c = GetParam();
    const auto dir = freshDir(std::string("replay-") + c.name);
    const auto file = dir / "run.jsonl";
    if (*c.lines) {
        std::ofstream(file) << c.lines;
    } else {
        Recording(91, 1, 10).write(file);
    }
    const auto notes = dir / "notes.txt";
    std::ofstream(notes) << "my notes\n";

    std::vector<std::string> args{"--replay", file.string(), "--data-dir", (dir / "player").string()};
    for (const auto& a : c.extra) {
        args.push_back(a == "NOTES" ? notes.string() : a);
    }
    const Outcome run = runGame(args, dir / "run.log");
    EXPECT_EQ(run.status, 2) << run.output;
    for (std::string text : c.expected) {
        if (text.starts_with("FILE")) {
            text = file.string() + text.substr(4);
        }
        EXPECT_TRUE(run.has(text)) << "missing \"" << text << "\":\n" << run.output;
    }
    EXPECT_FALSE(run.has("stopped after")) << run.output;
    EXPECT_EQ(readFile(notes), "my notes\n");
}

INSTANTIATE_TEST_SUITE_P(
    System, Replay,
    testing::Values(
        BadRecording{"AxisOutOfRange",
                     R"({"format":"k9patrol input","version":1,"seed":1,"scene":91}
{"frame":1,"seconds":0.03}
{"frame":2,"seconds":0.03,"axes":{"Horizontal":1.5}}
)",
                     {"--scene", "91"},
                     {"FILE:3", "\"axes.Horizontal\"", "1.5 is out of range"}},
        BadRecording{"OtherScene", "", {"--scene", "90"}, {"FILE was recorded from scene 91 with seed 1"}},
        BadRecording{
            "OtherSeed", "", {"--scene", "91", "--seed", "2"}, {"recorded from scene 91 with seed 1"}},
        BadRecording{"RecordOverNotes",
                     "",
                     {"--scene", "91", "--record", "NOTES"},
                     {"notes.txt: the file exists and is not an input recording"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
