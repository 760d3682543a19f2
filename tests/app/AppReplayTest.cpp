// The program's --record and --replay: a replay reproduces its run, and a recording that cannot be used
// stops the start with a message naming it.

#include "app/App.h"
#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using k9test::readFile;
using k9test::scratchDir;
using k9test::writeFile;

std::vector<std::string> demoLines(const engine::CaptureSink& log) {
    std::vector<std::string> out;
    for (const engine::LogRecord& r : log.records()) {
        if (r.message.starts_with("demo:")) {
            out.push_back(r.message);
        }
    }
    return out;
}

app::Options programOptions(const fs::path& dir) {
    app::Options o;
    o.headless = true;
    o.contentDir = app::CommandLine::defaultContentDir();
    o.dataDir = dir / "player";
    return o;
}

// --replay reproduces a --record run: recording the replay gives the same file again, and the game
// (the sample scene's ticker, which logs its clock) sees the same times.
TEST(AppReplay, ReplayingARunRecordsTheSameFileAgain) {
    const fs::path dir = scratchDir("app-replay");
    std::ostringstream out;
    std::ostringstream err;
    std::vector<std::string> firstTicks;
    {
        engine::CaptureSink log;
        app::Options o = programOptions(dir);
        o.frames = 12;
        o.seed = 5;
        // The launcher's ticker logs its clock.
        o.scene = 89;
        o.sceneGiven = true;
        o.record = dir / "first.jsonl";
        ASSERT_EQ(app::App(out, err).run(o), 0) << err.str();
        firstTicks = demoLines(log);
    }
    engine::CaptureSink log;
    app::Options o = programOptions(dir);
    o.replay = dir / "first.jsonl";
    o.record = dir / "second.jsonl";
    ASSERT_EQ(app::App(out, err).run(o), 0) << err.str();
    EXPECT_TRUE(log.contains("seed 5 (from the replay")) << log.text();
    // Without --frames the replay runs for its recorded frames.
    EXPECT_TRUE(log.contains("stopped after 12 frames")) << log.text();
    EXPECT_FALSE(firstTicks.empty());
    EXPECT_EQ(demoLines(log), firstTicks);
    const std::string first = readFile(dir / "first.jsonl");
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 13);
    EXPECT_EQ(readFile(dir / "second.jsonl"), first);
    fs::remove_all(dir);
}

TEST(AppReplay, ARecordingThatCannotBeUsedStopsTheStartWithStatusTwo) {
    const fs::path dir = scratchDir("app-bad");
    const std::string header = R"({"format":"k9patrol input","version":1,"seed":5,"scene":0})";
    writeFile(dir / "bad.jsonl", header + "\n{\"frame\":1,\"seconds\":0.03}\n{\"frame\":2,\n");
    writeFile(dir / "seed5.jsonl", header + "\n");
    writeFile(dir / "scene77.jsonl", R"({"format":"k9patrol input","version":1,"seed":5,"scene":77})"
                                    "\n");
    writeFile(dir / "notes.txt", "keep me\n");
    struct Case {
        std::optional<fs::path> replay;
        std::optional<fs::path> record;
        std::optional<std::uint32_t> seed;
        std::string fragment;
        std::optional<int> scene = {};
    };
    const Case cases[] = {
        {dir / "none.jsonl", {}, {}, "none.jsonl: cannot read the recording"},
        {dir / "bad.jsonl", {}, {}, "bad.jsonl:3: not a JSON line"},
        {dir / "seed5.jsonl", {}, 6u, "seed5.jsonl was recorded from scene 0 with seed 5"},
        {dir / "scene77.jsonl", {}, {}, "replay it with --scene 77", 0},
        // Without --scene the recorded scene is played, which this content does not have.
        {dir / "scene77.jsonl", {}, {}, "no scene 77"},
        {{}, dir / "notes.txt", {}, "notes.txt: the file exists and is not an input recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        engine::CaptureSink log;
        app::Options o = programOptions(dir);
        o.frames = 3;
        o.replay = c.replay;
        o.record = c.record;
        o.seed = c.seed;
        if (c.scene) {
            o.scene = *c.scene;
            o.sceneGiven = true;
        }
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(app::App(out, err).run(o), app::App::ExitUsage);
        EXPECT_NE(err.str().find(c.fragment), std::string::npos) << err.str();
        EXPECT_FALSE(log.contains("stopped after")) << log.text();
    }
    EXPECT_EQ(readFile(dir / "notes.txt"), "keep me\n");
    fs::remove_all(dir);
}

} // namespace
