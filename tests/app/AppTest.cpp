// The program: its command line, the sample scene and the run loop.

#include "app/App.h"
#include "app/AppTypes.h"
#include "app/CommandLine.h"
#include "app/FrameClock.h"
#include "app/demo/DemoSpinner.h"
#include "app/demo/DemoTicker.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectDump.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"
#include "engine/math/Random.h"
#include "engine/render/RenderTypes.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <signal.h>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One row of the parser table. A row with an error text is a refusal and its expected options are
// ignored; in other rows the members left out of expected keep the defaults of app::Options.
struct ParseCase {
    std::vector<std::string_view> args;
    // Empty: the command line is valid and parses to `expected`; otherwise a fragment of the error.
    std::string error;
    app::Options expected = {};
};

// The player's data of a run under test: a folder of its own, never the real one.
std::filesystem::path scratchDataDir() {
    // The process id and the test's names go into the path, so tests in parallel processes do not
    // share data. Google Test returns null here when no test is running, so this must be called
    // from inside one.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() /
               ("k9app-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name());
    // Clears what an earlier process with the same id may have left. The folder is not created
    // again, so a file stream opened in it needs create_directories first.
    std::filesystem::remove_all(dir);
    return dir;
}

// Builds the failure label for a row. The quotes keep empty arguments and spaces visible: --seed
// followed by an empty value becomes k9patrol '--seed' ''.
std::string describe(const std::vector<std::string_view>& args) {
    std::string out = "k9patrol";
    for (std::string_view a : args) {
        out += " '" + std::string(a) + "'";
    }
    return out;
}

// Accepted and refused command lines share one table. Number rows stand on both sides of a limit:
// seed 4294967295 passes and 4294967296 does not, scene 999999 passes and 1000000 does not, and 0
// frames is refused where 1 is accepted. Other rows check that a flag following another is not
// swallowed as its value.
TEST(CommandLine, ParsesValidAndRefusesInvalidFlags) {
    // C++ requires designated initializers in declaration order, so reordering the members of
    // app::Options can stop these rows from compiling.
    const ParseCase cases[] = {
        {{}, "", {}},
        {{"--headless", "--frames", "10", "--scene", "3"}, "", {.headless = true, .frames = 10, .scene = 3}},
        {{"--frames=1", "--seed=0"}, "", {.frames = 1, .seed = 0u}},
        {{"--seed", "4294967295"}, "", {.seed = 4294967295u}},
        {{"--scene", "999999", "--data-dir", "/tmp/a b"}, "", {.scene = 999999, .dataDir = "/tmp/a b"}},
        {{"--content-dir=/opt/k9/data"}, "", {.contentDir = "/opt/k9/data"}},
        {{"--help"}, "", {.help = true}},
        {{"-h"}, "", {.help = true}},
        {{"--version"}, "", {.version = true}},
        {{"--record", "/tmp/run 1.jsonl"}, "", {.record = "/tmp/run 1.jsonl"}},
        {{"--replay=run.jsonl", "--record", "again.jsonl"},
         "",
         {.record = "again.jsonl", .replay = "run.jsonl"}},

        {{"--fast"}, "unknown flag \"--fast\""},
        {{"scene0"}, "unexpected argument \"scene0\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "--headless"}, "--frames needs a value"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--data-dir="}, "--data-dir needs a value"},
        {{"--content-dir"}, "--content-dir needs a value"},
        {{"--frames", "0"}, "--frames 0 is out of range"},
        {{"--frames", "-3"}, "--frames -3 is out of range"},
        {{"--frames", "ten"}, "--frames expects a number of frames, 1 or more, got \"ten\""},
        {{"--frames", "10x"}, "--frames expects a number of frames, 1 or more, got \"10x\""},
        {{"--scene", "-1"}, "--scene -1 is out of range"},
        {{"--scene", "1000000"}, "--scene 1000000 is out of range"},
        {{"--seed", "4294967296"}, "--seed 4294967296 is out of range"},
        {{"--seed", "99999999999999999999999"}, "--seed 99999999999999999999999 is out of range"},
        {{"--seed", ""}, "--seed expects a seed 0..4294967295, got \"\""},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--headless", "--frames", "5", "--bogus"}, "unknown flag \"--bogus\""},
        {{"--record"}, "--record needs a value: a file"},
        {{"--replay="}, "--replay needs a value: a file"},
        {{"--replay", "--headless"}, "--replay needs a value: a file"},
        {{"--record", "runs/a.jsonl", "--replay", "runs/./a.jsonl"},
         "--record and --replay name the same file"},

        {{"--autoplay"}, "", {.autoplay = true}},
        {{"--autoplay", "--level", "3", "--mode=20"}, "", {.autoplay = true, .autoplayLevel = 3, .autoplayMode = 20}},
        {{"--autoplay", "--level=2", "--last-level", "5", "--autoplay-idle"},
         "",
         {.autoplay = true, .autoplayLevel = 2, .autoplayLastLevel = 5, .autoplayIdle = true}},
        {{"--level", "3"}, "--level tells the bot what to play; it needs --autoplay"},
        {{"--mode", "1"}, "--mode tells the bot what to play; it needs --autoplay"},
        {{"--autoplay-idle"}, "--autoplay-idle tells the bot what to play; it needs --autoplay"},
        {{"--autoplay", "--level", "0"}, "--level 0 is out of range: expected a level number 1..9999"},
        {{"--autoplay", "--level"}, "--level needs a value: a level number"},
        {{"--autoplay", "--level", "4", "--last-level", "2"}, "--last-level 2 comes before the first level 4"},
        {{"--autoplay", "--replay", "run.jsonl"}, "--autoplay and --replay both drive the input"},
        {{"--autoplay=yes"}, "--autoplay takes no value"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(describe(c.args));
        const app::CommandLine::Result r = app::CommandLine::parse(c.args);
        if (!c.error.empty()) {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
            continue;
        }
        // ASSERT leaves the whole test, not just this row, so rows after the first wrongly refused
        // one are not checked.
        ASSERT_TRUE(r.ok()) << r.error;
        const app::Options& o = r.options;
        const app::Options& e = c.expected;
        EXPECT_EQ(o.help, e.help);
        EXPECT_EQ(o.version, e.version);
        EXPECT_EQ(o.headless, e.headless);
        EXPECT_EQ(o.frames, e.frames);
        EXPECT_EQ(o.scene, e.scene);
        EXPECT_EQ(o.seed, e.seed);
        // An empty expected path means the flag was not given, and the parser must have filled in
        // its default folder. Calling the same default function here keeps the row independent of
        // the machine's home folder.
        EXPECT_EQ(o.dataDir, e.dataDir.empty() ? app::CommandLine::defaultUserDataDir() : e.dataDir);
        EXPECT_EQ(o.contentDir, e.contentDir.empty() ? app::CommandLine::defaultContentDir() : e.contentDir);
        EXPECT_EQ(o.record, e.record);
        EXPECT_EQ(o.replay, e.replay);
        EXPECT_EQ(o.autoplay, e.autoplay);
        EXPECT_EQ(o.autoplayLevel, e.autoplayLevel);
        EXPECT_EQ(o.autoplayLastLevel, e.autoplayLastLevel);
        EXPECT_EQ(o.autoplayMode, e.autoplayMode);
        EXPECT_EQ(o.autoplayIdle, e.autoplayIdle);
    }
}

// Changes an environment variable of the whole process and puts it back at the end. The checks are
// EXPECT, which carry on after a failure, so the restore is still reached.
TEST(CommandLine, PlayerDataFollowsTheDesktopsDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before the first setenv, because changing the environment may invalidate the pointer
    // getenv returned.
    const std::string restore = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/srv/home/data", 1);
    EXPECT_EQ(app::CommandLine::defaultUserDataDir(), std::filesystem::path("/srv/home/data/k9patrol"));
    // A relative value is not a valid data home; the home folder is used instead.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_NE(app::CommandLine::defaultUserDataDir().string().find(".local/share/k9patrol"),
              std::string::npos);
    // The pointer, not the copied text, tells an unset variable from one set to nothing; restore
    // is empty in both cases.
    if (saved) {
        setenv("XDG_DATA_HOME", restore.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

TEST(CommandLine, HelpVersionAndErrorsGiveTheirExitStatusAndStream) {
    // The patterns are regular expressions searched for in each stream. A pattern of ^$ stands for
    // an empty stream, and [\s\S]* is there to cross line breaks, which a dot does not match.
    struct Case {
        std::vector<const char*> argv;
        int status;
        std::string outPattern;
        std::string errPattern;
    };
    // The row with --version and --nope shows that the whole line is parsed before it is acted on:
    // the later bad flag wins and no version is printed.
    const Case cases[] = {
        {{"k9patrol", "--help"}, 0, "^Usage: k9patrol [\\s\\S]*--frames N[\\s\\S]*--seed N", "^$"},
        {{"k9patrol", "--version"}, 0, "^k9patrol [0-9]+\\.[0-9]+\\.[0-9]+\n$", "^$"},
        {{"k9patrol", "--frames", "0"},
         2,
         "^$",
         "^k9patrol: --frames 0 is out of range.*\nsee k9patrol --help\n$"},
        {{"k9patrol", "--version", "--nope"}, 2, "^$", "unknown flag \"--nope\"[\\s\\S]*see k9patrol --help"},
        // The folder is named, not the settings file inside it.
        {{"k9patrol", "--headless", "--content-dir", "/nonexistent/k9data"},
         2,
         "^$",
         "^k9patrol: the content folder /nonexistent/k9data does not exist \\(--content-dir names the game's data "
         "folder, the one holding settings.json and scenes/\\)\n$"},
        {{"k9patrol", "--headless", "--content-dir", "/dev/null"}, 2, "^$",
         "^k9patrol: the content folder /dev/null is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.back());
        std::ostringstream out;
        std::ostringstream err;
        app::App app(out, err);
        EXPECT_EQ(app.main(static_cast<int>(c.argv.size()), c.argv.data()), c.status);
        EXPECT_TRUE(std::regex_search(out.str(), std::regex(c.outPattern))) << out.str();
        EXPECT_TRUE(std::regex_search(err.str(), std::regex(c.errPattern))) << err.str();
    }
}

// Scene 0: "Demo" ticks every 0.25 s and watches its child "Spinner", which turns at 90°/s and reverses
// every 2 s.
TEST(SampleScene, LoadsAndRunsWithTheTickerWatchingTheSpinner) {
    engine::CaptureSink log;
    engine::Engine engine({app::CommandLine::defaultContentDir(), {}, 1, true});
    app::registerAppTypes(engine.types());
    engine::registerRenderAssets(engine.assets(), app::CommandLine::defaultContentDir());
    engine::UiSystem::install(engine);
    engine::SceneLoader::install(engine, app::CommandLine::defaultContentDir());
    ASSERT_EQ(engine.loadSceneNow(89), std::nullopt);

    engine::GameObject* demo = engine::GameObject::find("Demo");
    engine::GameObject* spinnerObject = engine::GameObject::find("Demo/Spinner");
    ASSERT_NE(demo, nullptr);
    ASSERT_NE(spinnerObject, nullptr);
    auto* ticker = demo->getComponent<app::DemoTicker>();
    auto* spinner = spinnerObject->getComponent<app::DemoSpinner>();
    ASSERT_NE(ticker, nullptr);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(ticker->watched.get(), &spinnerObject->transform());

    for (int frame = 0; frame < 10; ++frame) {
        engine.step(1.0 / 30);
    }
    // 10 frames of 1/30 s at 90°/s; the first tick comes at frame 8 (t = 0.27 s, 24°).
    EXPECT_NEAR(spinnerObject->transform().localEulerAngles().y, 30.0f, 0.01f);
    // The next wait starts at the first tick, at 0.27 s, and would end after 0.5 s; the ten frames
    // stop at 0.33 s, so exactly one tick is due.
    EXPECT_EQ(log.count(engine::LogLevel::Info, "demo: tick"), 1) << log.text();
    EXPECT_TRUE(log.contains("demo: tick 1, time 0.27, \"Demo/Spinner\" at y 24.0")) << log.text();
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << log.text();
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0) << log.text();

    // Past 2 s the repeated "reverse" call has turned the spinner round.
    for (int frame = 10; frame < 70; ++frame) {
        // Sixty more steps bring the clock to 70 / 30 = 2.33 s, past the reversal at 2 s and well
        // short of the next at 4 s.
        engine.step(1.0 / 30);
    }
    EXPECT_LT(spinner->degreesPerSecond, 0);
    // By now the spinner has turned to about 180 degrees and back to about 150, far from 0 and
    // 360, so the difference over one frame is free of wrap-around. That frame covers 90 / 30 = 3
    // degrees.
    const float before = spinnerObject->transform().localEulerAngles().y;
    engine.step(1.0 / 30);
    EXPECT_NEAR(spinnerObject->transform().localEulerAngles().y, before - 3.0f, 0.01f);
    // A 0.25 s wait ends on a frame boundary, after 8 frames of 1/30 s, so 71 frames hold about 8
    // ticks; asking for 7 leaves one to spare.
    EXPECT_GE(ticker->ticks(), 7);
}

// Disabling and enabling the ticker must not start a second ticking sequence; deactivating the object
// stops it and activating starts it again.
TEST(SampleScene, TickerKeepsOneSequenceAcrossEnableAndActivation) {
    engine::CaptureSink log;
    engine::Engine engine({app::CommandLine::defaultContentDir(), {}, 1, true});
    app::registerAppTypes(engine.types());
    engine::GameObject& go = engine::GameObject::create("Ticker");
    auto& ticker = go.addComponent<app::DemoTicker>();
    // The four toggles happen before the first step, so a second sequence started by one of them
    // would tick alongside the first through the whole run and raise the count.
    go.setActive(false);
    go.setActive(true);
    ticker.setEnabled(false);
    ticker.setEnabled(true);
    for (int frame = 0; frame < 30; ++frame) {
        engine.step(0.1);
    }
    // One sequence at the default 1 s interval over ~3 s of game time, not two.
    EXPECT_EQ(ticker.ticks(), 2) << log.text();
}

std::vector<std::string> infoLines(const engine::CaptureSink& log) {
    std::vector<std::string> out;
    for (const engine::LogRecord& r : log.records()) {
        if (r.level == engine::LogLevel::Info) {
            out.push_back(r.message);
        }
    }
    return out;
}

TEST(AppRun, RunsTheRequestedFramesPacedAtTheFrameRateWhenAskedForRealTime) {
    engine::CaptureSink log;
    app::Options options;
    options.headless = true;
    // A headless run alone uses the simulated clock and does not wait; this option makes the loop
    // pace its frames, which the duration below measures.
    options.realtime = true;
    options.frames = 10;
    // The launcher: nothing in it draws random numbers (the loading scene's SDK does).
    options.scene = 89;
    options.contentDir = app::CommandLine::defaultContentDir();
    options.dataDir = scratchDataDir();
    std::ostringstream out;
    std::ostringstream err;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(app::App(out, err).run(options), 0) << err.str();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // Nine waits of 1/30 s between ten frames.
    EXPECT_GE(seconds, 0.29);
    // The upper bound is loose, because the measured time includes start-up and scene loading
    // besides the 0.3 s of waiting.
    EXPECT_LT(seconds, 5.0);
    EXPECT_FALSE(log.contains("simulated clock")) << log.text();
    EXPECT_TRUE(log.contains("demo: tick 1,")) << log.text();
    EXPECT_TRUE(log.contains("stopped after 10 frames")) << log.text();
    EXPECT_EQ(err.str(), "");

    // The logged seed is the one the run used: nothing in scene 89 draws random numbers, so the
    // generator is still where that seed put it.
    const engine::Random::State after = engine::Random::state();
    std::smatch m;
    std::string seedLine;
    for (const std::string& line : infoLines(log)) {
        if (line.starts_with("seed ")) {
            seedLine = line;
        }
    }
    // The match keeps iterators into seedLine, so the string must stay alive and unchanged until
    // m[1] has been read.
    ASSERT_TRUE(std::regex_search(seedLine, m, std::regex("^seed ([0-9]+) \\(from the clock"))) << log.text();
    engine::Random::initState(static_cast<std::uint32_t>(std::stoul(m[1].str())));
    EXPECT_EQ(engine::Random::state(), after);
}

TEST(AppRun, MissingFirstSceneExitsWithStatusTwoNamingIt) {
    engine::CaptureSink log;
    app::Options options;
    options.headless = true;
    options.scene = 99;
    options.contentDir = app::CommandLine::defaultContentDir();
    options.dataDir = scratchDataDir();
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(app::App(out, err).run(options), 2);
    EXPECT_NE(err.str().find("cannot load scene 99: no scene 99"), std::string::npos) << err.str();
    EXPECT_EQ(log.count(engine::LogLevel::Info, "stopped after"), 0);
}

TEST(AppRun, InterruptStopsTheLoopAndRestoresTheHandler) {
    engine::CaptureSink log;
    app::Options options;
    options.headless = true;
    options.frames = 300; // 10 s unless the signal ends it
    options.realtime = true;
    options.seed = 7;
    // The launcher, which loads in milliseconds (the loading scene starts the SDK and its models).
    options.scene = 89;
    options.contentDir = app::CommandLine::defaultContentDir();
    options.dataDir = scratchDataDir();
    std::ostringstream out;
    std::ostringstream err;
    // Only once the run has put its handler in place: on a loaded machine start-up can take longer
    // than any fixed delay, and an interrupt before that would end the test process itself.
    std::thread interrupter([] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        struct sigaction current {};
        // sigaction with a null new action just reads the handler in place; one other than SIG_DFL
        // shows that the run has installed its own. The loop looks every 10 ms and gives up
        // waiting after 20 s.
        while (std::chrono::steady_clock::now() < deadline) {
            ::sigaction(SIGINT, nullptr, &current);
            if (current.sa_handler != SIG_DFL) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Leaves the run time to get from installing its handler into the frame loop, while
        // staying far below the 10 s that the frame limit would take.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // raise sends the signal to this helper thread, but handlers belong to the process, so the
        // one installed by the run is called.
        std::raise(SIGINT);
    });
    const int status = app::App(out, err).run(options);
    // The thread must be joined before it goes out of scope, since destroying a joinable
    // std::thread terminates the process.
    interrupter.join();

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(log.contains("seed 7")) << log.text();
    EXPECT_EQ(log.count(engine::LogLevel::Info, "frames (interrupted)"), 1) << log.text();
    EXPECT_FALSE(log.contains("stopped after 300 frames")) << log.text();
    // std::signal returns the handler it replaces, so this call reads what the run left behind as
    // well as setting the default.
    EXPECT_EQ(std::signal(SIGINT, SIG_DFL), SIG_DFL);
}

// The whole world as a run left it, with the clock.
struct RunEnd {
    std::string world;
    double gameTime = 0;
    std::int64_t frames = 0;
    double wallSeconds = 0;
};

// Runs the program once and takes the result out through the finish hook, which is handed the live
// engine and fills end by reference.
RunEnd runHeadless(app::Options options) {
    RunEnd end;
    std::ostringstream out;
    std::ostringstream err;
    app::App app(out, err);
    app.setFinishHook([&end](engine::Engine& engine) {
        for (engine::GameObject* root : engine.activeScene().rootObjects()) {
            end.world += engine::dumpObject(*root).dump() + "\n";
        }
        end.gameTime = engine.clock().frameTime();
        end.frames = engine.clock().frameCount();
    });
    const auto started = std::chrono::steady_clock::now();
    // EXPECT is needed because Google Test's fatal assertions work only in functions returning
    // void. A failed run therefore still returns a RunEnd, and the caller checks that its world is
    // not empty.
    EXPECT_EQ(app.run(options), 0) << err.str();
    end.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return end;
}

TEST(AppRun, HeadlessRunsUnpacedOnASimulatedClockAndRepeatExactly) {
    engine::CaptureSink log;
    app::Options options;
    options.headless = true;
    options.frames = 600;
    options.scene = 90; // physics, a character and a trigger: floating-point state that drifts with frame times
    options.seed = 11;
    options.contentDir = app::CommandLine::defaultContentDir();
    options.dataDir = scratchDataDir();
    const RunEnd first = runHeadless(options);
    // Saved data from the first run could change the second, so both start without a data folder.
    std::filesystem::remove_all(options.dataDir);
    const RunEnd second = runHeadless(options);

    // Two empty dumps would compare equal, so there must be something to compare first.
    ASSERT_FALSE(first.world.empty());
    EXPECT_EQ(first.world, second.world);
    EXPECT_EQ(first.frames, 600);
    // 600 frames of 1/30 s, whatever the wall clock did; paced, that would be 20 s.
    EXPECT_NEAR(first.gameTime, 20.0, 1e-6);
    EXPECT_LT(first.wallSeconds, 10.0);
    EXPECT_TRUE(log.contains("simulated clock")) << log.text();
    EXPECT_TRUE(log.contains("stopped after 600 frames (frame limit reached): 20.0 s of game time")) << log.text();
}

// Checks how the loop's waiting rate follows from mode, target, display rate and vsync. A target
// of -1 means none is set. In a window without vsync the lower of target and display rate is used:
// 300 against 75 gives 75, and 50 against 75 gives 50.
TEST(FrameClock, PacesEachKindOfRunAsItsDisplayAndTargetSay) {
    using Mode = app::FrameClock::Mode;
    struct Case {
        Mode mode;
        int target;
        int refresh;
        bool vsync;
        double rate; // 0: the loop never waits
    };
    const std::vector<Case> cases = {
        {Mode::Simulated, -1, 60, false, 0},
        {Mode::Simulated, 300, 60, true, 0},
        {Mode::RealTime, -1, 60, false, 30},  // the engine's default frame rate
        {Mode::RealTime, 300, 60, false, 300}, // no display to stay below
        {Mode::Window, -1, 60, true, 0},       // vsync paces at the display's rate
        {Mode::Window, 300, 60, true, 0},      // a target above the display's rate changes nothing
        {Mode::Window, 30, 60, true, 30},      // below it, it caps
        {Mode::Window, 60, 60, true, 0},
        {Mode::Window, -1, 144, false, 144},   // no vsync: the loop holds the display's rate itself
        {Mode::Window, 300, 75, false, 75},
        {Mode::Window, 50, 75, false, 50},
        {Mode::Window, -1, 0, false, 60},      // a driver that reports no rate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::FrameClock::pacedRate(c.mode, c.target, c.refresh, c.vsync), c.rate)
            << "mode " << static_cast<int>(c.mode) << ", target " << c.target << ", refresh " << c.refresh
            << ", vsync " << c.vsync;
    }
    // The player's frame-rate cap (settings screen) lowers the target of paced runs only.
    EXPECT_EQ(app::FrameClock::cappedTarget(Mode::Window, -1, 60), 60);
    EXPECT_EQ(app::FrameClock::cappedTarget(Mode::Window, 120, 60), 60);
    EXPECT_EQ(app::FrameClock::cappedTarget(Mode::Window, 30, 60), 30) << "never raises the game's own";
    EXPECT_EQ(app::FrameClock::cappedTarget(Mode::Window, 120, 0), 120) << "0: no cap";
    EXPECT_EQ(app::FrameClock::cappedTarget(Mode::RealTime, -1, 30), 30);
    EXPECT_EQ(app::FrameClock::cappedTarget(Mode::Simulated, -1, 30), -1) << "simulated runs keep their steps";
    EXPECT_DOUBLE_EQ(app::FrameClock::simulatedStep(-1), 1.0 / 30);
    EXPECT_DOUBLE_EQ(app::FrameClock::simulatedStep(300), 1.0 / 300);

    // Every simulated frame is one step long, the first one included.
    app::FrameClock simulated(Mode::Simulated);
    // The step comes from the target of 60 alone. A clock that measured elapsed time would have no
    // earlier frame to measure from on the first pass.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(simulated.beginFrame(60), 1.0 / 60);
        simulated.endFrame(60);
    }
}

TEST(AppRun, WalkingTowardTheSandboxCameraWalksStraightInsteadOfSpinning) {
    engine::CaptureSink log;
    app::Options options;
    options.dataDir = scratchDataDir();
    options.contentDir = app::CommandLine::defaultContentDir();
    options.headless = true;
    options.scene = 90;
    // Two seconds of S (walk toward the camera) from a standing start.
    std::filesystem::create_directories(options.dataDir);
    const auto recording = options.dataDir / "back.jsonl";
    {
        // The stream lives in its own block, so the file is flushed and closed before the run
        // opens it.
        std::ofstream out(recording);
        out << R"({"format":"k9patrol input","version":1,"seed":7,"scene":90})" << "\n";
        // The first five frames carry no input, so S is held from frame 6 to 60, which is 55
        // frames or about 1.83 s of walking.
        for (int frame = 1; frame <= 60; ++frame) {
            out << R"({"frame":)" << frame << R"(,"seconds":0.03333333333333333)"
                << (frame > 5 ? R"(,"keys":["S"],"axes":{"Vertical":-1.0})" : "") << "}\n";
        }
    }
    options.replay = recording;
    // start keeps its zero value, which is where the player begins, so moved equals the final
    // position.
    engine::Vector3 start{}, end{}, facing{};
    std::ostringstream out, err;
    app::App app(out, err);
    app.setFinishHook([&](engine::Engine&) {
        const engine::GameObject* player = engine::GameObject::find("Player");
        // Inside the hook ASSERT leaves just the lambda, not the test. If the player is missing,
        // end and facing stay zero and the distance and heading checks below fail as well.
        ASSERT_NE(player, nullptr);
        end = player->transform().position();
        facing = player->transform().forward();
    });
    ASSERT_EQ(app.run(options), 0) << err.str() << log.text();
    // The player starts at the origin facing +z with the camera behind it.
    const engine::Vector3 moved = end - start;
    // Distance alone would not rule out a curved path. The limits ask for more than 6 units toward
    // the camera, less than 1 sideways, and a final heading within about 18 degrees of -z, the
    // angle whose cosine is 0.95.
    EXPECT_LT(moved.z, -6.0f) << "walked " << moved.x << ", " << moved.z;
    EXPECT_LT(std::abs(moved.x), 1.0f) << "walked " << moved.x << ", " << moved.z;
    EXPECT_LT(facing.z, -0.95f) << "faces " << facing.x << ", " << facing.z;
}

TEST(AppRun, TheSdkSceneShowsTheSavedCoinsFromTheStart) {
    engine::CaptureSink log;
    app::Options options;
    options.dataDir = scratchDataDir();
    options.contentDir = app::CommandLine::defaultContentDir();
    options.headless = true;
    options.scene = 92;
    options.frames = 3;
    options.seed = 3;
    // The temporary store is destroyed at the end of this statement, so it is gone before the run
    // starts on the same data folder.
    engine::PreferenceStore(options.dataDir / "prefs.db").setInt("totalcoins", 300);
    std::string shown;
    std::ostringstream out, err;
    app::App app(out, err);
    // A missing object or text leaves shown empty, and the comparison after the run then fails, so
    // the hook needs no assertion of its own.
    app.setFinishHook([&shown](engine::Engine&) {
        if (const engine::GameObject* coins = engine::GameObject::find("Canvas/AdsPanel/TotalCoins")) {
            if (const auto* text = coins->getComponent<engine::Text>()) {
                shown = text->text();
            }
        }
    });
    ASSERT_EQ(app.run(options), 0) << err.str() << log.text();
    EXPECT_EQ(shown, "Total Coins: 300");
}

} // namespace
