// Input recording and replay: a recorded run replays frame for frame, scripts take the same path,
// malformed recordings name the file and line, and the recorder replaces only earlier recordings.

#include "engine/input/Input.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Settings.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputReplay.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "tests/support/InputProbe.h"
#include "tests/support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Input;
using engine::InputFrame;
using engine::InputSettings;
using engine::InputSystem;
using engine::Json;
using engine::KeyCode;
using engine::PadAxis;
using engine::PadButton;

using k9test::readFile;
using k9test::scratchDir;
using k9test::writeFile;

using k9test::JumpProbe;
using k9test::Seen;
using k9test::shippedBindings;

// One run of `frames` frames: each frame's feed, then a step; what the game could read is kept.
struct Observed {
    std::vector<std::string> frames;
};

std::string observe(engine::Engine& engine, InputSystem& input) {
    // Everything goes into one string, so two runs can be compared frame by frame. Besides the
    // input it holds the clock, which reveals a differing frame length or number of fixed steps,
    // and the down and up edges the game would read.
    Json j = input.frame().toJson();
    j["time"] = engine.clock().timeAsDouble();
    j["unscaled"] = engine.clock().unscaledTime();
    j["steps"] = engine.clock().fixedStepsThisFrame();
    j["jumpDown"] = input.getButtonDown("Jump");
    j["jumpUp"] = input.getButtonUp("Jump");
    j["shiftDown"] = input.getKeyDown(KeyCode::LeftShift);
    j["touchCount"] = input.touches().size();
    return j.dump();
}

// Live input of a short session: keys with smoothing, a pad, the on-screen stick, mouse and touch,
// in frames of uneven length.
void feedSession(InputSystem& input, int frame) {
    // Frames without a case feed nothing, so what was pressed earlier stays held through them.
    switch (frame) {
    case 1:
        input.keyEvent(KeyCode::W, true);
        input.keyEvent(KeyCode::LeftShift, true);
        break;
    case 3:
        input.padAxisEvent(4, PadAxis::LeftX, 0.73f);
        // Pressed and released before the frame is stepped, so the session includes a tap shorter
        // than one frame.
        input.keyEvent(KeyCode::Space, true);
        input.keyEvent(KeyCode::Space, false);
        break;
    case 5:
        input.keyEvent(KeyCode::W, false);
        input.setVirtualAxis("Horizontal", -0.91f);
        // Finger 77 goes down here, moves in frame 6 and lifts in frame 8, which produces the
        // Began, Moved and Ended phases looked for in the file later.
        input.touchDown(77, {320.5f, 100.25f});
        break;
    case 6:
        input.touchMoved(77, {330.5f, 90.25f});
        input.mouseMoved({12.5f, 600});
        input.mouseButtonEvent(0, true);
        break;
    case 8:
        input.touchUp(77, {330.5f, 90.25f});
        input.mouseButtonEvent(0, false);
        input.setVirtualButton("Fire1", true);
        input.keyEvent(KeyCode::LeftShift, false);
        break;
    case 9:
        input.setVirtualButton("Fire1", false);
        // Everything held is released by now except the pad stick, which stays at 0.73 until the
        // session ends.
        input.setVirtualAxis("Horizontal", 0);
        break;
    default:
        break;
    }
}

double liveSeconds(int frame) {
    // Frame 1 takes 0.0337 and frame 6 wraps round to 0.0161. Short and long frames make the
    // number of fixed steps vary, and a replay has to reproduce that number too.
    const double lengths[] = {0.0161, 0.0337, 0.05, 0.0212, 0.1, 0.0169};
    return lengths[frame % 6];
}

TEST(InputReplay, ARecordedRunReplaysFrameForFrame) {
    const fs::path dir = scratchDir("replay");
    const fs::path file = dir / "run.jsonl";
    constexpr int Frames = 14;
    engine::CaptureSink log;

    std::vector<std::string> recorded;
    {
        // This engine is destroyed at the end of the block, and the message about 14 recorded
        // frames is looked for only after that.
        engine::Engine engine({"data", dir, 42, true});
        InputSystem& input = InputSystem::install(engine, shippedBindings(), {});
        input.startRecording(std::make_unique<engine::InputRecorder>(file, engine::RecordingHeader{42, 0}));
        for (int f = 1; f <= Frames; ++f) {
            feedSession(input, f);
            engine.step(input.frameDuration(liveSeconds(f)));
            recorded.push_back(observe(engine, input));
        }
    }
    EXPECT_TRUE(log.contains("recorded 14 frames")) << log.text();

    engine::InputReplay replay = engine::InputReplay::load(file);
    EXPECT_EQ(replay.header().seed, 42u);
    ASSERT_EQ(replay.frames().size(), static_cast<std::size_t>(Frames));
    std::vector<std::string> replayed;
    {
        engine::Engine engine({"data", dir, replay.header().seed, true});
        InputSystem& input = InputSystem::install(engine, shippedBindings(), {});
        // The frames are handed over to the input system here, so the recording's size is checked
        // before this.
        input.play(replay.takeFrames());
        for (int f = 1; f <= Frames + 2; ++f) {
            // Live input and live frame times must not leak into a replay.
            input.keyEvent(KeyCode::Space, f % 2 == 0);
            input.setVirtualAxis("Vertical", 1);
            // The recorded length has to come back here in place of 0.5, or the clocks of the two
            // runs would differ. Once the frames are used up, 0.5 passes through.
            engine.step(input.frameDuration(0.5));
            replayed.push_back(observe(engine, input));
        }
        // Past its end the replay leaves input neutral, on live frame times.
        EXPECT_EQ(input.frame().toJson(), Json({{"seconds", 0.5}}));
        EXPECT_EQ(engine.clock().unscaledDeltaTime(), 0.5f);
    }
    for (int f = 0; f < Frames; ++f) {
        EXPECT_EQ(replayed[f], recorded[f]) << "frame " << f + 1;
    }
    EXPECT_TRUE(log.contains("the replay ended after 14 frames")) << log.text();
    // The session did reach every kind of state.
    const std::string all = readFile(file);
    // Only the beginning of the axis value is searched for, because the digits written for the
    // float -0.91 may go on.
    for (const char* part : {"\"LeftShift\"", "\"Jump\"", "\"Fire1\"", "\"Began\"", "\"Moved\"", "\"Ended\"",
                             "\"mouse\"", "\"Horizontal\":-0.9"}) {
        EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
    }
    fs::remove_all(dir);
}

TEST(InputReplay, ScriptsDriveTheGameThroughTheSamePath) {
    engine::CaptureSink log;
    engine::Engine engine;
    engine.types().add<JumpProbe>("JumpProbe");
    auto& probe = engine::GameObject::create("Probe").addComponent<JumpProbe>();
    InputSystem& input = InputSystem::install(engine);
    engine::InputScript script(0.05);
    // Five frames of 0.05 s in all: two empty, two with Jump held and one with a key and an axis.
    // The loop below steps six times, so its last frame runs after the script has ended.
    script.frames(2)
        .frames(2, {.buttons = {"Jump"}})
        .frame({.keys = {KeyCode::I}, .axes = {{"Horizontal", 3}}});
    input.play(script.build());
    std::vector<float> axis;
    for (int i = 0; i < 6; ++i) {
        engine.step(input.frameDuration(1));
        axis.push_back(Input::getAxis("Horizontal"));
    }
    // Each entry reads held, pressed, released. Jump goes down in frame 3, is still held in frame
    // 4 and is released in frame 5, where the script no longer lists it.
    EXPECT_EQ(
        probe.updates,
        (std::vector<Seen>{{}, {}, {true, true, false}, {true, false, false}, {false, false, true}, {}}));
    // The script's 3 is out of range and arrives as 1, in frame 5 alone.
    EXPECT_EQ(axis, (std::vector<float>{0, 0, 0, 0, 1, 0}));
    // The first frame of a run always lasts 1/30 s.
    EXPECT_NEAR(engine.clock().unscaledTime(), 1.0 / 30 + 4 * 0.05 + 1, 1e-9);
}

struct BadRecording {
    std::string text;
    const char* fragment;
};

TEST(InputReplay, MalformedRecordingsNameTheFileAndLine) {
    const std::string header = R"({"format":"k9patrol input","version":1,"seed":7,"scene":0})";
    const std::string ok = R"({"frame":1,"seconds":0.02})";
    const std::string h = header + "\n";
    const BadRecording cases[] = {
        {"", "rec.jsonl:1: empty file"},
        {"\n\n", "rec.jsonl:1: empty file"},
        {"{\"format\":\"other\"}\n", "rec.jsonl:1: not an input recording"},
        {"[1,2]\n", "rec.jsonl:1: not an input recording"},
        {R"({"format":"k9patrol input","version":2,"seed":7,"scene":0})",
         "rec.jsonl:1: recording format version 2"},
        {R"({"format":"k9patrol input","version":1,"scene":0})", "rec.jsonl:1: the header needs a \"seed\""},
        {R"({"format":"k9patrol input","version":1,"seed":-1,"scene":0})",
         "the header needs a \"seed\" 0..4294967295"},
        {R"({"format":"k9patrol input","version":1,"seed":1,"scene":0,"extra":1})",
         "unknown header member \"extra\""},
        {h + "{\"frame\":1,", "rec.jsonl:2: not a JSON line"},
        {h + R"({"frame":1,"seconds":1e999})", "rec.jsonl:2: not a JSON line (a number out of range)"},
        {h + R"({"frame":2,"seconds":0.02})", "rec.jsonl:2: expected frame 1 here"},
        {h + ok + "\n" + ok, "rec.jsonl:3: expected frame 2 here"},
        {h + R"({"frame":1})", "rec.jsonl:2, field \"seconds\": missing"},
        {h + R"({"frame":1,"seconds":-0.1})", "rec.jsonl:2, field \"seconds\": -0.1 is out of range"},
        {h + R"({"frame":1,"seconds":"fast"})", "field \"seconds\": expected a number, got the string"},
        {h + R"({"frame":1,"seconds":0.02,"jump":true})", "rec.jsonl:2, field \"jump\": unknown member"},
        {h + R"({"frame":1,"seconds":0.02,"keys":["Shift"]})",
         "rec.jsonl:2, field \"keys[0]\": unknown key name \"Shift\""},
        {h + R"({"frame":1,"seconds":0.02,"keys":"W"})", "field \"keys\": expected an array"},
        {h + R"({"frame":1,"seconds":0.02,"axes":{"Horizontal":1.5}})",
         "rec.jsonl:2, field \"axes.Horizontal\": 1.5 is out of range (expected -1..1)"},
        {h + R"({"frame":1,"seconds":0.02,"buttons":[""]})",
         "field \"buttons[0]\": a button name is 1 to 64"},
        {h + R"({"frame":1,"seconds":0.02,"mouse":{"x":1,"buttons":[9]}})",
         "field \"mouse.buttons[0]\": expected a mouse button 0..4"},
        {h + R"({"frame":1,"seconds":0.02,"touches":[{"id":0,"x":1,"y":2,"phase":"Lifted"}]})",
         "field \"touches[0].phase\": expected Began, Moved, Stationary, Ended or Canceled"},
        {h + R"({"frame":1,"seconds":0.02,"touches":[{"id":0,"x":1,"phase":"Began"}]})",
         "field \"touches[0].y\": missing"},
        {h + R"({"frame":1,"seconds":0.02,"touches":[{"id":0,"x":1,"y":1,"phase":"Began"},)"
             R"({"id":0,"x":1,"y":1,"phase":"Began"}]})",
         "field \"touches[1]\": finger id 0 appears twice"},
        {h + ok + "\n\n" + R"({"frame":2,"seconds":0.02})", "rec.jsonl:3: empty line inside the recording"},
    };
    for (const BadRecording& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        try {
            // The second argument is just the name used in error messages; the text comes from the
            // stream.
            engine::InputReplay::read(in, "rec.jsonl");
            ADD_FAILURE() << "accepted";
        } catch (const engine::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
    // A final newline, CRLF line ends and a recording of no frames are fine.
    std::istringstream fine(header + "\r\n" + ok + "\r\n");
    EXPECT_EQ(engine::InputReplay::read(fine, "rec.jsonl").frames().size(), 1u);
    // The header alone is a valid recording without frames, unlike the empty text above, which has
    // no header at all.
    std::istringstream empty(header);
    EXPECT_TRUE(engine::InputReplay::read(empty, "rec.jsonl").frames().empty());
}

TEST(InputRecorder, ReplacesOnlyEarlierRecordingsAndWritesWhatItReads) {
    const fs::path dir = scratchDir("recorder");
    engine::CaptureSink log;
    const fs::path notes = dir / "notes.txt";
    writeFile(notes, "my notes\n");
    try {
        engine::InputRecorder recorder(notes, {});
        ADD_FAILURE() << "replaced a file that is not a recording";
    } catch (const engine::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("notes.txt: the file exists and is not an input recording"),
                  std::string::npos)
            << e.what();
    }
    // The check has to come before the file is opened for writing, or the notes would already be
    // lost when the error is thrown.
    EXPECT_EQ(readFile(notes), "my notes\n");
    EXPECT_THROW(engine::InputRecorder(dir / "missing" / "run.jsonl", {}), engine::LoadError);

    // Every member survives the round trip bit for bit.
    InputFrame f;
    // One third has no finite decimal form, so the file must carry enough digits for the same
    // double to come back when read.
    f.seconds = 1.0 / 3;
    f.keys.set(static_cast<std::size_t>(KeyCode::Escape));
    f.axes = {{"Horizontal", 0.1f}, {"Vertical", -1.0f / 3}};
    f.buttons = {"fly", "dig deep"};
    f.mousePosition = {0.1f, 719.9f};
    // Mouse buttons 0, 2 and 4 are held, one bit each.
    f.mouseButtons = 0b10101;
    f.touches = {{3, {1.0f / 7, 2}, engine::TouchPhase::Canceled},
                 {0, {5, 6}, engine::TouchPhase::Stationary}};
    const fs::path file = dir / "run.jsonl";
    // A header is enough to mark the file as an earlier recording, which the recorder may replace.
    // It has seed 1, so reading back 4000000000 shows that the old header is gone.
    writeFile(file, R"({"format":"k9patrol input","version":1,"seed":1,"scene":0})"
                    "\n");
    {
        // The seed lies above 2147483647, so it would not survive being stored in a signed 32-bit
        // integer.
        engine::InputRecorder recorder(file, {4000000000u, 12});
        recorder.write(f);
        recorder.write(InputFrame{});
        EXPECT_EQ(recorder.framesWritten(), 2);
    }
    // Loaded only after the recorder's block has ended, so that its output is complete.
    const engine::InputReplay back = engine::InputReplay::load(file);
    EXPECT_EQ(back.header().seed, 4000000000u);
    EXPECT_EQ(back.header().scene, 12);
    ASSERT_EQ(back.frames().size(), 2u);
    EXPECT_TRUE(back.frames()[0] == f) << back.frames()[0].toJson().dump();
    EXPECT_TRUE(back.frames()[1] == InputFrame{});
    fs::remove_all(dir);
}

} // namespace
