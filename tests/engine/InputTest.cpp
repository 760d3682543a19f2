// Input: edges that last one frame, key-driven and pad axes, how sources combine, settings, unknown
// names, touch and pointers, SDL events and polling, pad mappings.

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

// One engine with the shipped bindings and no SDL; frames of 0.1 s after a first neutral frame.
class InputTest : public ::testing::Test {
public:
    // The type is registered before any test adds a JumpProbe, and the bindings are passed in
    // directly, so no settings file is read here. The closing frame() gives later events a settled
    // neutral state to make their edges against.
    InputTest() {
        engine_.emplace();
        engine_->types().add<JumpProbe>("JumpProbe");
        input_ = &InputSystem::install(*engine_, shippedBindings(), {});
        frame();
    }

    InputSystem& input() { return *input_; }
    engine::Engine& engine() { return *engine_; }
    // Runs one whole engine frame. The length goes through the input system's frameDuration first,
    // so tests step by the value it returns and not by the raw seconds. Events fed before this
    // call are what the frame reads.
    void frame(double seconds = 0.1) { engine_->step(input_->frameDuration(seconds)); }

    // Declared ahead of engine_, so it is constructed first and destroyed last: messages logged
    // while the engine is built or torn down still find a live sink.
    engine::CaptureSink log;

private:
    std::optional<engine::Engine> engine_;
    // Borrowed from the reference that install returns, and never deleted here. It is set in the
    // constructor once engine_ holds an engine, and must not be used after that engine is gone.
    InputSystem* input_ = nullptr;
};

// Turns a Seen into text for failure messages: a press frame prints "held down", a release frame
// "- up", an idle one "-".
std::string describe(const Seen& s) {
    return std::string(s.held ? "held" : "-") + (s.down ? " down" : "") + (s.up ? " up" : "");
}

// Each row feeds some events, then runs one frame and checks what "Jump" read in it, in update and
// in every fixed step of that frame.
TEST_F(InputTest, PressesAndReleasesLastExactlyOneFrameWhateverTheSource) {
    using Feed = std::function<void(InputSystem&)>;
    // The rows form one running story and not separate cases. A row inherits the keys and buttons
    // that earlier rows left held, so reordering or removing one changes what the next should
    // expect.
    struct Row {
        const char* what;
        Feed feed;
        Seen expected;
    };
    // The inner lambda captures down by value because it outlives the call that made it: it sits
    // in the row table until the loop runs it.
    const auto key = [](bool down) { return [down](InputSystem& in) { in.keyEvent(KeyCode::Space, down); }; };
    // Presses pad 3 without any device being announced first, so the button event by itself has to
    // be enough for the pad to count.
    const auto pad = [](bool down) {
        return [down](InputSystem& in) { in.padButtonEvent(3, PadButton::A, down); };
    };
    const Feed nothing = [](InputSystem&) {};
    const Row rows[] = {
        {"key pressed", key(true), {true, true, false}},
        {"key still held", nothing, {true, false, false}},
        {"key released", key(false), {false, false, true}},
        {"nothing", nothing, {false, false, false}},
        {"tap within one frame",
         [](InputSystem& in) {
             // Both events arrive before the frame is sampled. The press must win this frame, read
             // as held and down with no up, and the release is kept back for the next row, which
             // feeds nothing and still expects up.
             in.keyEvent(KeyCode::Space, true);
             in.keyEvent(KeyCode::Space, false);
         },
         {true, true, false}},
        {"tap shows its release next frame", nothing, {false, false, true}},
        {"pad button pressed", pad(true), {true, true, false}},
        {"key pressed while the pad holds: no second press", key(true), {true, false, false}},
        {"pad released while the key holds: no release", pad(false), {true, false, false}},
        {"key released too", key(false), {false, false, true}},
        {"on-screen button pressed",
         [](InputSystem& in) { in.setVirtualButton("Jump", true); },
         {true, true, false}},
        {"on-screen button released",
         [](InputSystem& in) { in.setVirtualButton("Jump", false); },
         {false, false, true}},
    };
    // One probe serves all rows. It has to exist before the loop, since the frames run there are
    // what fill its updates and fixed lists.
    auto& probe = engine::GameObject::create("Probe").addComponent<JumpProbe>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Cleared per row so that the counts below belong to this frame alone. Without it the
        // second row would find two updates and ten fixed steps.
        probe.fixed.clear();
        probe.updates.clear();
        row.feed(input());
        frame();
        // ASSERT and not EXPECT, because the next line indexes element 0, which an empty list does
        // not have.
        ASSERT_EQ(probe.updates.size(), 1u);
        EXPECT_EQ(probe.updates[0], row.expected) << describe(probe.updates[0]);
        // 0.1 s frames hold 5 fixed steps; each reads the frame's state.
        ASSERT_EQ(probe.fixed.size(), 5u);
        for (const Seen& s : probe.fixed) {
            EXPECT_EQ(s, row.expected) << describe(s);
        }
    }
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << log.text();
}

TEST_F(InputTest, KeysMouseButtonsAndAnyKeyHaveTheSameEdges) {
    input().keyEvent(KeyCode::LeftShift, true);
    input().mouseButtonEvent(1, true);
    frame();
    EXPECT_TRUE(Input::getKey(KeyCode::LeftShift));
    EXPECT_TRUE(Input::getKeyDown(KeyCode::LeftShift));
    // Left and right modifiers are separate keys: holding one shift must not make the other read
    // as held.
    EXPECT_FALSE(Input::getKey(KeyCode::RightShift));
    EXPECT_TRUE(Input::getMouseButtonDown(1));
    EXPECT_TRUE(Input::anyKeyDown());
    // No event is fed before this frame. Held state carries over by itself while the down edges go
    // away, which is the difference between anyKey and anyKeyDown below.
    frame();
    EXPECT_TRUE(Input::getKey(KeyCode::LeftShift));
    EXPECT_FALSE(Input::getKeyDown(KeyCode::LeftShift));
    EXPECT_TRUE(Input::getMouseButton(1));
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());
    input().keyEvent(KeyCode::LeftShift, false);
    input().mouseButtonEvent(1, false);
    frame();
    EXPECT_TRUE(Input::getKeyUp(KeyCode::LeftShift));
    EXPECT_TRUE(Input::getMouseButtonUp(1));
    // False in the very frame that reports the two releases, so an up edge does not count as a
    // held key.
    EXPECT_FALSE(Input::anyKey());
    frame();
    EXPECT_FALSE(Input::getKeyUp(KeyCode::LeftShift));
    // Out-of-range buttons read released rather than touching other bits.
    EXPECT_FALSE(Input::getMouseButton(7));
    EXPECT_FALSE(Input::getMouseButton(-1));
}

// Horizontal with the shipped sensitivity 3/s, gravity 3/s and snap, in 0.1 s frames.
TEST_F(InputTest, KeyAxesMoveAtTheirSensitivityFallBackAtGravityAndSnapOnReversing) {
    // The keys held during one frame and the axis value at its end. Rows build on each other,
    // since the axis moves on from where the previous row left it.
    struct Row {
        std::vector<KeyCode> held;
        float expected;
    };
    // One frame moves the axis by 3 * 0.1 = 0.3. The fourth row would reach 1.2 and is clamped to
    // 1.0, and release then falls to 0.7 and 0.4. Without snap the A row would give 0.4 - 0.3 =
    // 0.1, but it drops to 0 first and ends at -0.3. In the last row gravity lands on 0 and does
    // not overshoot.
    const Row rows[] = {
        {{KeyCode::D}, 0.3f},
        {{KeyCode::D}, 0.6f},
        {{KeyCode::RightArrow}, 0.9f},
        {{KeyCode::D}, 1.0f},
        {{}, 0.7f},
        {{}, 0.4f},
        // Reversing jumps to 0 first, then moves on.
        {{KeyCode::A}, -0.3f},
        // Both directions cancel: back toward 0 at gravity.
        {{KeyCode::A, KeyCode::D}, 0.0f},
        {{KeyCode::LeftArrow}, -0.3f},
        {{}, 0.0f},
    };
    std::vector<KeyCode> down;
    int row = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(row++));
        // Releases the previous row's keys before pressing this row's, with no frame in between. A
        // key in both rows gets an up and a down inside one frame, and the axis must still climb
        // from 0.3 to 0.6 as if it had stayed held.
        for (KeyCode k : down) {
            input().keyEvent(k, false);
        }
        for (KeyCode k : r.held) {
            input().keyEvent(k, true);
        }
        down = r.held;
        frame();
        EXPECT_NEAR(Input::getAxis("Horizontal"), r.expected, 1e-5f);
    }
    // Time scale does not slow key axes: they run on real time.
    engine().clock().setTimeScale(0);
    // Time scale is 0 at this point, so movement by scaled time would leave Vertical at 0. Two
    // frames of real time give 2 * 0.3 = 0.6.
    input().keyEvent(KeyCode::W, true);
    frame();
    frame();
    EXPECT_NEAR(Input::getAxis("Vertical"), 0.6f, 1e-5f);
}

// Builds the event SDL would send for a stick movement. The union is zeroed first so that unset
// fields hold no garbage. SDL stores the axis as a Uint8, hence the cast, and the raw value runs
// from -32768 to 32767.
SDL_Event axisEvent(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
}

// Controller events go through the SDL entry; the shipped dead zone is 0.2.
TEST_F(InputTest, PadSticksPassTheirDeadZoneAndRescale) {
    struct Row {
        SDL_GameControllerAxis axis;
        Sint16 raw;
        const char* name;
        float expected;
    };
    // Inside the dead zone the axis reads 0, outside it the rest is stretched to 0..1. 6000 /
    // 32767 is about 0.183 and -6553 / 32767 just under 0.2 in size, so both read 0. 16384 gives
    // (0.5 - 0.2) / 0.8, about 0.375. The range has one more negative step than positive, yet
    // -32768 must read -1 and not slightly beyond.
    const Row rows[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 0, "Horizontal", 0},
        {SDL_CONTROLLER_AXIS_LEFTX, 6000, "Horizontal", 0},
        {SDL_CONTROLLER_AXIS_LEFTX, -6553, "Horizontal", 0},
        {SDL_CONTROLLER_AXIS_LEFTX, 16384, "Horizontal", (16384.0f / 32767 - 0.2f) / 0.8f},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, "Horizontal", 1},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, "Horizontal", -1},
        // SDL's y points down; pushing the stick away reads +1.
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, "Vertical", 1},
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, "Vertical", -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.raw));
        // The return value reports that the event was one the input system handles. The same pad
        // is used throughout, so a stick keeps its last position when a later row moves the other
        // one.
        EXPECT_TRUE(input().handleSdlEvent(axisEvent(7, r.axis, r.raw)));
        frame();
        EXPECT_NEAR(Input::getAxis(r.name), r.expected, 1e-5f);
    }
    // The right stick is bound to nothing by default.
    input().handleSdlEvent(axisEvent(7, SDL_CONTROLLER_AXIS_LEFTY, 0));
    input().handleSdlEvent(axisEvent(7, SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    frame();
    // Left X was last set to -32768 and never centred, so Horizontal still reads full left. Had
    // the right stick been bound here, its full push to the right would have competed with that.
    EXPECT_EQ(Input::getAxis("Horizontal"), -1.0f);
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
}

TEST_F(InputTest, AnAxisReadsItsLargestSourceAndAButtonAnyHeldOne) {
    const float half = (16384.0f / 32767 - 0.2f) / 0.8f; // ~0.375 after the dead zone
    // Pad 1 stays at this deflection through most of the test, so about 0.375 remains a rival in
    // the comparisons until the stick is centred near the end.
    input().handleSdlEvent(axisEvent(1, SDL_CONTROLLER_AXIS_LEFTX, 16384));
    input().keyEvent(KeyCode::D, true);
    frame();
    EXPECT_NEAR(Input::getAxis("Horizontal"), half, 1e-5f); // keys at 0.3
    // No new events: the pad stays at 0.375 while the held key climbs from 0.3 to 0.6 and
    // overtakes it.
    frame();
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.6f, 1e-5f); // keys at 0.6
    // A second pad pushing the other way harder wins, sign and all.
    input().handleSdlEvent(axisEvent(2, SDL_CONTROLLER_AXIS_LEFTX, -32768));
    frame();
    // The comparison is by size: 1.0 from pad 2 beats 0.9 from the keys and 0.375 from pad 1, and
    // the winner keeps its sign. Contributions are not added up.
    EXPECT_EQ(Input::getAxis("Horizontal"), -1.0f);
    // Neither pad was announced by a device event, so their axis events alone made them known and
    // counted.
    EXPECT_EQ(input().padCount(), 2u);
    // Unplugging that pad drops its contribution.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 2;
    input().handleSdlEvent(removed);
    frame();
    // The key axis kept climbing while pad 2 was winning: 0.3, 0.6, 0.9, and now clamped at 1.0.
    // Losing the comparison does not stop or reset a source.
    EXPECT_NEAR(Input::getAxis("Horizontal"), 1.0f, 1e-5f);
    EXPECT_EQ(input().padCount(), 1u);
    // The on-screen stick competes the same way, once the keys have let go.
    input().keyEvent(KeyCode::D, false);
    input().setVirtualAxis("Horizontal", -0.5f);
    frame();
    // The key axis has just been released and falls by gravity from 1.0 to 0.7, which is still
    // larger than the on-screen stick's 0.5.
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.7f, 1e-5f);
    // Three more frames take the released key axis through 0.4 and 0.1 to 0. The on-screen stick's
    // -0.5 then beats pad 1's 0.375.
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    EXPECT_NEAR(Input::getAxis("Horizontal"), -0.5f, 1e-5f);
    // 0.1 lies below the pads' dead zone of 0.2 yet must come through unchanged, so on-screen
    // values are not cut by it. The ten frames that follow also show that the value holds until it
    // is set again and does not fade like a key axis.
    input().setVirtualAxis("Horizontal", 0.1f);
    input().handleSdlEvent(axisEvent(1, SDL_CONTROLLER_AXIS_LEFTX, 0));
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.1f, 1e-5f);
    // Pad buttons drive key axes like keys; pad face buttons drive buttons.
    SDL_Event dpad{};
    // The cbutton.state field stays 0, which SDL defines as released, so the press has to be taken
    // from the event type.
    dpad.type = SDL_CONTROLLERBUTTONDOWN;
    dpad.cbutton.which = 1;
    dpad.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_UP;
    input().handleSdlEvent(dpad);
    // The same event is reused with another button. D-pad up is not released, so one frame sees
    // both presses: Vertical ramps to 0.3 like a key and "fly" gets its down edge.
    dpad.cbutton.button = SDL_CONTROLLER_BUTTON_Y;
    input().handleSdlEvent(dpad);
    frame();
    EXPECT_NEAR(Input::getAxis("Vertical"), 0.3f, 1e-5f);
    EXPECT_TRUE(Input::getButtonDown("fly"));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << log.text();
}

// Three rounds of four reads must leave two errors, one per misspelled name. The three button
// queries share a single report for "Jmup", so a typo read each frame cannot flood the log.
TEST_F(InputTest, UnknownNamesLogOnceAndReadNeutral) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Input::getAxis("Horizonal"), 0.0f);
        EXPECT_FALSE(Input::getButton("Jmup"));
        EXPECT_FALSE(Input::getButtonDown("Jmup"));
        EXPECT_FALSE(Input::getButtonUp("Jmup"));
        frame();
    }
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2) << log.text();
    EXPECT_EQ(log.count(engine::LogLevel::Error, "no axis is named \"Horizonal\""), 1) << log.text();
    EXPECT_EQ(log.count(engine::LogLevel::Error, "no button is named \"Jmup\""), 1) << log.text();
    // The listing is in byte order, so capitalised names come before lower-case ones.
    EXPECT_TRUE(log.contains("known: Cancel, Fire1, Fire2, Jump, Pause, Submit, fly, left, pickUp, ride, right")) << log.text();

    // A scene's on-screen control may declare a name before anything drives it.
    log.clear();
    input().declareButton("rescue");
    EXPECT_FALSE(Input::getButton("rescue"));
    // "Steer" is in no binding and was not declared. Setting a virtual axis is enough to make the
    // name known, so the read below gives 0.5 and logs nothing.
    input().setVirtualAxis("Steer", 0.5f);
    frame();
    EXPECT_EQ(Input::getAxis("Steer"), 0.5f);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << log.text();
}

// Axis, button, key and touch reads all fail for one shared reason, so together they must produce
// a single error, not one per call or per name.
TEST(InputWithoutService, TheStaticViewLogsOnceAndReadsNeutral) {
    engine::CaptureSink log;
    engine::Engine engine;
    engine.step(0.1);
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::getButtonDown("Jump"));
    EXPECT_FALSE(Input::getKey(KeyCode::Escape));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1) << log.text();
    EXPECT_TRUE(log.contains("input is not installed")) << log.text();
}

// The value of the "input" section as raw JSON, and a part of the error message that it must
// cause.
struct BadSection {
    const char* section;
    const char* fragment;
};

TEST(InputSettings, MalformedBindingsNameTheFileAndTheKey) {
    // Messages give the full path down to the offending entry, with array positions counted from
    // 0: in the "Lefft" case the first key is valid, so the error names positive[1]. Range errors
    // state the limits as well, so changing a limit in the parser means changing its text here.
    const BadSection cases[] = {
        {R"([])", "field \"input\": expected an object, got an array"},
        {R"({"keys": {}})", "field \"input.keys\": unknown key (expected axes, buttons)"},
        {R"({"axes": []})", "field \"input.axes\": expected an object of names"},
        {R"({"axes": {"Horizontal": {"positive": ["RightArrow", "Lefft"]}}})",
         "field \"input.axes.Horizontal.positive[1]\": unknown key name \"Lefft\""},
        {R"({"axes": {"Horizontal": {"positive": "D"}}})",
         "field \"input.axes.Horizontal.positive\": expected an array of key names, got the string \"D\""},
        {R"({"axes": {"Horizontal": {"positive": [4]}}})",
         "positive[0]\": expected a key name, got a number"},
        {R"({"axes": {"Horizontal": {"padAxes": ["LeftZ"]}}})",
         "field \"input.axes.Horizontal.padAxes[0]\": unknown pad axis name \"LeftZ\""},
        {R"({"axes": {"Horizontal": {"deadZone": 1.5}}})",
         "field \"input.axes.Horizontal.deadZone\": 1.5 is out of range (expected 0..0.95)"},
        {R"({"axes": {"Horizontal": {"sensitivity": 0}}})",
         "sensitivity\": 0 is out of range (expected more than 0, at most 1000)"},
        {R"({"axes": {"Vertical": {"gravity": "fast"}}})",
         "gravity\": expected a number more than 0, at most 1000"},
        {R"({"axes": {"Vertical": {"snap": "yes"}}})",
         "field \"input.axes.Vertical.snap\": expected true or false"},
        {R"({"axes": {"Vertical": {"invert": true}}})", "field \"input.axes.Vertical.invert\": unknown key"},
        {R"({"buttons": {"Jump": {"keys": ["Space"], "pad": ["Z"]}}})",
         "field \"input.buttons.Jump.pad[0]\": unknown pad button name \"Z\""},
        {R"({"buttons": {"Jump": {"key": ["Space"]}}})",
         "field \"input.buttons.Jump.key\": unknown key (expected keys, pad)"},
        {R"({"buttons": {"Jump": ["Space"]}})",
         "field \"input.buttons.Jump\": expected an object, got an array"},
        {R"({"buttons": {"": {}}})", "a name is 1 to 64 characters"},
    };
    for (const BadSection& c : cases) {
        SCOPED_TRACE(c.section);
        try {
            // The file name is passed only to appear in the message; the JSON comes from the
            // string, and the path here is not opened by the test.
            InputSettings::fromJson(Json::parse(c.section), "data/settings.json");
            // Reached when nothing was thrown. It records a failure without leaving the test, so
            // the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const engine::LoadError& e) {
            const std::string what = e.what();
            // Checks the start separately, because a fragment may match anywhere in the message
            // and some fragments leave out the path.
            EXPECT_TRUE(what.starts_with("data/settings.json, field \"input")) << what;
            EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
        }
    }
}

TEST(InputSettings, TheShippedFileBindsEveryNameTheGameReads) {
    const InputSettings s = shippedBindings();
    // The built-in settings serve as the list of names to look for, while the bindings checked
    // come from the shipped file. Names found only in the file are not visited.
    const InputSettings names = InputSettings::builtIn();
    // Guards the loops below: with an empty list they would check nothing and pass. Adding a
    // built-in axis or button means updating these counts.
    ASSERT_EQ(names.axes.size(), 2u);
    ASSERT_EQ(names.buttons.size(), 6u);
    for (const auto& [name, unused] : names.axes) {
        SCOPED_TRACE(name);
        // at() throws for a name the file lacks, which fails the test, where operator[] would not
        // even compile on the const settings.
        const engine::AxisBinding& b = s.axes.at(name);
        EXPECT_FALSE(b.negativeKeys.empty());
        EXPECT_FALSE(b.positiveKeys.empty());
        EXPECT_FALSE(b.padAxes.empty());
    }
    for (const auto& [name, unused] : names.buttons) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(s.buttons.at(name).keys.empty());
        EXPECT_FALSE(s.buttons.at(name).pad.empty());
    }
}

// The bindings come from the engine's settings, so a player can rebind in the file.
TEST(InputSettings, InstallReadsTheEnginesSettingsFile) {
    const fs::path dir = scratchDir("rebind");
    writeFile(dir / "settings.json", R"({
        "application": {"identifier": "com.k9patrol.game", "version": "1"},
        "input": {"buttons": {"Jump": {"keys": ["K"]}, "bark": {"keys": ["B"]}}}
    })");
    {
        engine::CaptureSink log;
        engine::Engine engine;
        // Settings must be installed before input, because the install call below is given no
        // bindings and takes them from the engine's settings.
        engine::Settings::install(engine, dir);
        InputSystem& input = InputSystem::install(engine);
        input.keyEvent(KeyCode::K, true);
        input.keyEvent(KeyCode::B, true);
        input.keyEvent(KeyCode::Space, true);
        engine.step(0.1);
        EXPECT_TRUE(Input::getButtonDown("Jump"));
        EXPECT_TRUE(Input::getButtonDown("bark"));
        // Names the file leaves out stay known, with no sources.
        EXPECT_FALSE(Input::getButton("fly"));
        // The file has no axes section at all, yet this read must not log an unknown name, as the
        // error count below confirms.
        EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
        EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << log.text();
    }

    writeFile(dir / "settings.json", R"({
        "application": {"identifier": "com.k9patrol.game", "version": "1"},
        "input": {"buttons": {"Jump": {"keys": ["Spacebar"]}}}
    })");
    engine::Engine engine;
    engine::Settings::install(engine, dir);
    // The bad key name has to surface from install itself as a LoadError, so a faulty file is
    // reported at start-up and not when "Jump" is first read.
    try {
        InputSystem::install(engine);
        ADD_FAILURE() << "accepted";
    } catch (const engine::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "settings.json, field \"input.buttons.Jump.keys[0]\": unknown key name"),
                  std::string::npos)
            << e.what();
    }
    fs::remove_all(dir);
}

TEST(KeyNames, EveryKeyHasOneNameThatReadsBack) {
    std::set<std::string_view> seen;
    // Starts at 1 because value 0 is left out of the round trip; "None" is checked below as a name
    // that must not read back.
    for (std::size_t i = 1; i < engine::KeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        const std::string_view name = engine::toString(key);
        // insert reports false when the name is already there, so two keys sharing a name fail
        // here. The set holds views and not copies, so the text from toString must stay valid for
        // the whole loop.
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_EQ(engine::keyCodeFromName(name), key) << name;
    }
    EXPECT_EQ(engine::keyCodeFromName("None"), std::nullopt);
    // Names are case-sensitive: "LeftShift" written in lower case is not found.
    EXPECT_EQ(engine::keyCodeFromName("leftshift"), std::nullopt);
    for (std::size_t i = 0; i < engine::PadButtonCount; ++i) {
        EXPECT_EQ(engine::padButtonFromName(engine::toString(static_cast<PadButton>(i))),
                  static_cast<PadButton>(i));
    }
    for (std::size_t i = 0; i < engine::PadAxisCount; ++i) {
        EXPECT_EQ(engine::padAxisFromName(engine::toString(static_cast<PadAxis>(i))),
                  static_cast<PadAxis>(i));
    }
    // SDL keys land on the keys of the same meaning; the phone's back key is Escape.
    const std::pair<SDL_Keycode, KeyCode> sdl[] = {
        {SDLK_a, KeyCode::A},
        {SDLK_z, KeyCode::Z},
        {SDLK_i, KeyCode::I},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},
        {SDLK_KP_0, KeyCode::Keypad0},
        {SDLK_KP_9, KeyCode::Keypad9},
        {SDLK_F1, KeyCode::F1},
        {SDLK_F12, KeyCode::F12},
        {SDLK_F15, KeyCode::F15},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_PAUSE, KeyCode::Pause},
        {SDLK_CUT, KeyCode::None},
    };
    // The last pair is an SDL key without a counterpart, which must map to None and not to some
    // neighbouring key.
    for (const auto& [from, to] : sdl) {
        EXPECT_EQ(engine::SdlInput::keyCode(from), to) << SDL_GetKeyName(from);
    }
}

TEST_F(InputTest, SdlKeyEventsIgnoreAutoRepeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_u;
    input().handleSdlEvent(e);
    frame();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::U));
    // SDL marks the repeats it sends for a held key with a nonzero repeat field. Counting one as a
    // press would give a second down edge while the finger never left the key.
    e.key.repeat = 1;
    input().handleSdlEvent(e);
    frame();
    EXPECT_FALSE(Input::getKeyDown(KeyCode::U));
    e.type = SDL_KEYUP;
    e.key.repeat = 0;
    input().handleSdlEvent(e);
    frame();
    EXPECT_TRUE(Input::getKeyUp(KeyCode::U));
    // An event of no interest to input must return false, so the caller can tell that it was not
    // consumed.
    SDL_Event other{};
    other.type = SDL_DROPFILE;
    EXPECT_FALSE(input().handleSdlEvent(other));
}

// Lists the phases in the order touches() gives them, so the tests below check both the order of
// the fingers and their states.
std::vector<engine::TouchPhase> phases(const InputSystem& input) {
    std::vector<engine::TouchPhase> out;
    for (const engine::Touch& t : input.touches()) {
        out.push_back(t.phase);
    }
    return out;
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesAndAQuickTapIsNotLost) {
    using P = engine::TouchPhase;
    // 1001 is the platform's id for the finger. Game code sees a small fingerId instead, counted
    // from 0.
    input().touchDown(1001, {100, 200});
    frame();
    EXPECT_EQ(phases(input()), std::vector<P>{P::Began});
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    // A second finger gets the next free id.
    input().touchDown(1002, {300, 400});
    frame();
    EXPECT_EQ(phases(input()), (std::vector<P>{P::Stationary, P::Began}));
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);
    input().touchMoved(1001, {110, 200});
    input().touchUp(1002, {300, 400});
    frame();
    EXPECT_EQ(phases(input()), (std::vector<P>{P::Moved, P::Ended}));
    EXPECT_EQ(Input::getTouch(0).position.x, 110.0f);
    // The ended touch was visible for exactly one frame and is now gone, while the first finger,
    // which got no new event, falls back from Moved to Stationary.
    frame();
    EXPECT_EQ(phases(input()), std::vector<P>{P::Stationary});
    // Down and up between two frames: it begins in one frame and ends in the next.
    input().touchDown(1003, {5, 5});
    input().touchUp(1003, {5, 5});
    frame();
    EXPECT_EQ(phases(input()), (std::vector<P>{P::Stationary, P::Began}));
    frame();
    EXPECT_EQ(phases(input()), (std::vector<P>{P::Stationary, P::Ended}));
    // Losing focus cancels the rest.
    input().releaseAll();
    frame();
    EXPECT_EQ(phases(input()), std::vector<P>{P::Canceled});
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // Asking for a touch that does not exist returns a neutral Touch and logs an error instead of
    // reading past the list.
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_TRUE(log.contains("no touch 0")) << log.text();
}

// The UI's pointers follow the sampled frames, in top-left pixels.
TEST_F(InputTest, PointerEventsFollowTheSampledFrame) {
    std::vector<std::string> events;
    const auto note = [&events](const char* kind) {
        // The returned lambda copies kind but refers to events, so the three callbacks append to
        // one list and their relative order can be checked. Coordinates are cut to whole pixels to
        // keep the strings exact.
        return [&events, kind](int id, float x, float y) {
            events.push_back(std::string(kind) + " " + std::to_string(id) + " " + std::to_string(int(x)) +
                             "," + std::to_string(int(y)));
        };
    };
    input().setPointerSink({note("down"), note("move"), note("up")});
    input().mouseMoved({10, 700});
    input().mouseButtonEvent(0, true);
    input().mouseButtonEvent(0, false);
    input().touchDown(9, {100, 620});
    frame();
    // Input positions count y from the bottom and pointers from the top: 700 becomes 20 and 620
    // becomes 100, which fits a height of 720. The mouse is pointer -1 and a finger uses its
    // fingerId, 0, not the platform id 9. The mouse moves before it presses, so the press lands in
    // the right place.
    EXPECT_EQ(events, (std::vector<std::string>{"move -1 10,20", "down -1 10,20", "down 0 100,100"}));
    events.clear();
    input().touchMoved(9, {100, 600});
    input().touchUp(9, {100, 600});
    frame();
    // The mouse button went up before the previous frame, but that frame showed the press, so its
    // release comes now. The finger moved and lifted together: there is no separate move, and the
    // up event carries the new position, 720 - 600 = 120.
    EXPECT_EQ(events, (std::vector<std::string>{"up -1 10,20", "up 0 100,120"}));
    events.clear();
    // The right button is no pointer.
    input().mouseButtonEvent(1, true);
    frame();
    EXPECT_TRUE(events.empty());
}

// With SDL's own subsystems, headless: events pushed into SDL's queue are polled at frame start.
TEST(InputSdl, PollsSdlEventsWithoutADisplay) {
    // std::signal can only report the current handler by replacing it, so the handler is swapped
    // for the default and put straight back on the next line.
    const auto before = std::signal(SIGINT, SIG_DFL);
    std::signal(SIGINT, before);
    engine::CaptureSink log;
    {
        engine::Engine engine;
        InputSystem& input =
            InputSystem::install(engine, shippedBindings(), {.sdl = InputSystem::SdlMode::Polled});
        ASSERT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS),
                  SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS)
            << log.text();
        // SDL must leave the program's signal handling alone.
        EXPECT_EQ(std::signal(SIGINT, before), before);

        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_SPACE;
        ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
        // A second key-down with no release between. The queue must be drained and the press still
        // read as one "Jump" down edge.
        ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
        engine.step(0.1);
        EXPECT_TRUE(input.getButtonDown("Jump"));

        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        engine.step(0.1);
        EXPECT_TRUE(engine.quitRequested());
    }
    // Checked after the block so that the engine has been destroyed: by then the subsystems
    // started for input must have been shut down again.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << log.text();
}

} // namespace

// Mappings in SDL's controller database format, from the content folder, reach SDL before any pad is
// opened; a file that cannot be read is a warning naming it.
TEST(PadMappings, TheContentFoldersFileIsGivenToSdlAtInstall) {
    // The process id keeps test processes running at the same time out of each other's folders.
    const auto dir = std::filesystem::temp_directory_path() / ("k9-padmap-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "input");
    // A made-up pad (no real pad has this GUID), mapped as the common layout.
    const char* guid = "03000000f00d0000beef000000010000";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before install reads it. The input folder has to exist already, as ofstream does not create
    // directories.
    std::ofstream(dir / engine::InputSystem::PadMappingsFile)
        << "# test mappings\n"
        << guid << ",K9 Test Pad,a:b0,b:b1,x:b2,y:b3,back:b6,start:b7,leftx:a0,lefty:a1,platform:Linux,\n";
    engine::CaptureSink log;
    engine::Log::addSink(&log);
    {
        engine::Engine e(engine::EngineConfig{dir, dir / "player", 1, true});
        engine::InputSystem::Options options;
        options.sdl = engine::InputSystem::SdlMode::Polled;
        auto& input = engine::InputSystem::install(e, options);
        // Some machines cannot start SDL's pad support. The log says so, and the mapping checks
        // are then skipped instead of failing.
        if (!log.contains("pads are not available")) {
            EXPECT_TRUE(log.contains("input: 1 pad mappings from " + (dir / "input/gamecontrollerdb.txt").string()))
                << log.text();
            // Asks SDL itself for the mapping, which proves that it arrived there and was not
            // merely counted in the log. SDL allocates the returned string, so it must be released
            // with SDL_free.
            char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
            ASSERT_NE(mapping, nullptr);
            EXPECT_NE(std::string(mapping).find("K9 Test Pad"), std::string::npos) << mapping;
            SDL_free(mapping);
            EXPECT_FALSE(input.addPadMappings(dir / "missing.txt"));
            EXPECT_TRUE(log.contains("input: the pad mappings " + (dir / "missing.txt").string() + " cannot be read"))
                << log.text();
        }
    }
    // The log was handed the address of a local, so it is taken out before that local goes away,
    // and after the engine's block has ended so that shutdown messages are still captured.
    engine::Log::removeSink(&log);
    std::filesystem::remove_all(dir);
}
