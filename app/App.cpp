#include "app/App.h"

#include "app/AppTypes.h"
#include "app/CrashReporter.h"
#include "app/bot/Autopilot.h"
#include "app/FrameClock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputReplay.h"
#include "engine/input/InputSystem.h"
#include "engine/modules/ModuleInstaller.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdk/SdkRuntime.h"
#include "game/frontend/PlayerSettings.h"
#include "game/frontend/padNotice.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace app {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Set from the signal handler; nothing else may be touched there.
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int signal) {
    stopSignal = signal;
    // A second Ctrl-C ends the process even if shutting down hangs.
    std::signal(signal, SIG_DFL);
}

std::uint32_t seedFromClock() {
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

bool displayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

// SDL_VIDEODRIVER set by hand (for example "offscreen") asks for rendering even without a display.
bool videoDriverChosen() {
    const char* value = std::getenv("SDL_VIDEODRIVER");
    return value && *value;
}

// One event pump for the window and input: the window's own keys and close button first, then the
// rest, in drawable pixels, to input.
void pumpWindowEvents(engine::RenderSystem& render, engine::InputSystem& input) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (!render.handleEvent(event)) {
            input.handleSdlEvent(render.inPixels(event));
        }
    }
}

// Finds a --screenshot file that cannot be written before the run instead of after it. Missing
// folders are made; a probe file next to the picture is written and removed.
std::string checkScreenshotFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        return "it is a folder";
    }
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            return "cannot make the folder " + file.parent_path().string() + ": " + ec.message();
        }
    }
    const std::filesystem::path probe = file.string() + ".part";
    std::FILE* out = std::fopen(probe.c_str(), "wb");
    if (!out) {
        return std::strerror(errno);
    }
    std::fclose(out);
    std::filesystem::remove(probe, ec);
    return {};
}

} // namespace

int App::main(int argc, const char* const* argv) {
    launched_ = std::chrono::steady_clock::now();
    const CommandLine::Result parsed = CommandLine::parse(argc, argv);
    if (!parsed.ok()) {
        err_ << "k9patrol: " << parsed.error << "\nsee k9patrol --help\n" << std::flush;
        return ExitUsage;
    }
    if (parsed.options.help) {
        out_ << CommandLine::usage() << std::flush;
        return ExitOk;
    }
    if (parsed.options.version) {
        out_ << CommandLine::versionText() << "\n" << std::flush;
        return ExitOk;
    }
    return run(parsed.options);
}

int App::run(const Options& options) {
    {
        std::error_code ec;
        const auto status = std::filesystem::status(options.contentDir, ec);
        if (!std::filesystem::is_directory(status)) {
            err_ << "k9patrol: the content folder " << options.contentDir.string()
                 << (std::filesystem::exists(status) ? " is not a folder" : " does not exist")
                 << " (--content-dir names the game's data folder, the one holding settings.json and scenes/)\n"
                 << std::flush;
            return ExitUsage;
        }
    }
    if (options.screenshot) {
        if (std::string why = checkScreenshotFile(*options.screenshot); !why.empty()) {
            err_ << "k9patrol: --screenshot " << options.screenshot->string() << " cannot be written: " << why
                 << "\n"
                 << std::flush;
            return ExitUsage;
        }
    }
    // A replay is read and checked before anything starts; it brings its own seed.
    std::optional<engine::InputReplay> replay;
    if (options.replay) {
        try {
            replay = engine::InputReplay::load(*options.replay);
        } catch (const engine::LoadError& e) {
            err_ << "k9patrol: " << e.what() << "\n" << std::flush;
            return ExitUsage;
        }
        const engine::RecordingHeader& h = replay->header();
        if ((options.seed && *options.seed != h.seed) || (options.sceneGiven && options.scene != h.scene)) {
            err_ << "k9patrol: " << options.replay->string() << " was recorded from scene " << h.scene
                 << " with seed " << h.seed << "; replay it with --scene " << h.scene
                 << " (and no other --seed)\n"
                 << std::flush;
            return ExitUsage;
        }
    }
    const int scene = replay && !options.sceneGiven ? replay->header().scene : options.scene;
    const std::uint32_t seed = replay         ? replay->header().seed
                               : options.seed ? *options.seed
                                              : seedFromClock();
    // Sound and opened addresses are real with a display and without --headless.
    const bool headless = options.headless || !displayAvailable();
    // Without a display, a screenshot (or a video driver chosen by hand) still draws, offscreen.
    const bool rendering =
        !options.headless && (displayAvailable() || options.screenshot || videoDriverChosen());
    // Reports a crash of this run, and mentions those of earlier runs, from here to the end of run().
    CrashReporter::install(options.dataDir, CommandLine::versionText());
    struct Uninstall {
        ~Uninstall() { CrashReporter::uninstall(); }
    } uninstallCrashReporter;
    engine::Engine engine(engine::EngineConfig{options.contentDir, options.dataDir, seed, headless});
    engine::Log::info("{}: scene {}, content {}, player data {}", CommandLine::versionText(), scene,
                      options.contentDir.string(), options.dataDir.string());
    if (replay) {
        engine::Log::info("seed {} (from the replay {})", seed, options.replay->string());
    } else if (options.seed) {
        engine::Log::info("seed {}", seed);
    } else {
        engine::Log::info("seed {} (from the clock; --seed {} repeats this run)", seed, seed);
    }
    if (!options.headless && !rendering) {
        engine::Log::info("no display found; running headless");
    }

    // Every module, installed as the tests and benchmarks install them; the window comes last.
    engine::ModuleOptions modules;
    modules.configServer = options.configServer;
    // With a window the app pumps SDL's events itself and hands them on (one pump for all).
    modules.input.sdl =
        rendering ? engine::InputSystem::SdlMode::Forwarded : engine::InputSystem::SdlMode::Polled;
    modules.window = {.title = "k9patrol", .stateFile = options.dataDir / "window.json"};
    engine::InputSystem* input = nullptr;
    try {
        input = engine::installModules(engine, modules).input;
        if (options.record) {
            input->startRecording(std::make_unique<engine::InputRecorder>(
                *options.record, engine::RecordingHeader{seed, scene}));
        }
    } catch (const engine::LoadError& e) {
        err_ << "k9patrol: " << e.what() << "\n" << std::flush;
        return ExitUsage;
    }
    std::optional<std::int64_t> frameLimit = options.frames;
    if (replay) {
        if (!frameLimit) {
            frameLimit = static_cast<std::int64_t>(replay->frames().size());
        }
        input->play(replay->takeFrames());
    }
    registerAppTypes(engine.types());
    engine::RenderSystem* render = nullptr;
    if (rendering) {
        if (!displayAvailable()) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        }
        try {
            modules.modules = modules.modules.with(engine::Module::Window);
            render = engine::installModules(engine, modules).render;
        } catch (const engine::WindowError& e) {
            if (options.screenshot) {
                err_ << "k9patrol: " << e.what() << "; no screenshot can be taken\n" << std::flush;
                return ExitFailure;
            }
            engine::Log::warning("{}; running headless", e.what());
        }
        // A picture drawn offscreen shows what a window shows, the ads' overlays included.
        if (auto* sdk = engine.service<engine::SdkRuntime>(); sdk && render) {
            sdk->setWindowed(true);
        }
    }
    // The player's own settings: rebound controls, vsync (the window keeps fullscreen itself).
    const game::PlayerSettings& playerSettings = game::PlayerSettings::of(engine);
    if (render && !playerSettings.values().vsync) {
        render->window().setVsync(false);
    }
    if (auto error = engine.loadSceneNow(scene)) {
        err_ << "k9patrol: " << *error << "\n" << std::flush;
        return ExitUsage;
    }

    // The bot starts with the first frame, on the first scene.
    std::unique_ptr<bot::Autopilot> autopilot;
    if (options.autoplay) {
        autopilot = std::make_unique<bot::Autopilot>(
            engine, *input,
            bot::AutoplayPlan{options.autoplayMode.value_or(1), options.autoplayLevel, options.autoplayLastLevel,
                              options.autoplayIdle});
    }

    // "Controller connected" / "disconnected" over every scene.
    game::padNotice::create();

    stopSignal = 0;
    const auto previousInt = std::signal(SIGINT, onStopSignal);
    const auto previousTerm = std::signal(SIGTERM, onStopSignal);

    // A real display gets the window's pacing; an offscreen picture run is paced like a headless one.
    const FrameClock::Mode clockMode = render && displayAvailable() ? FrameClock::Mode::Window
                                       : options.realtime           ? FrameClock::Mode::RealTime
                                                                    : FrameClock::Mode::Simulated;
    FrameClock frameClock(clockMode);
    if (clockMode == FrameClock::Mode::Window) {
        frameClock.setDisplay(render->window().refreshRate(), render->window().vsync());
    }
    engine.setSimulatedRealtime(clockMode == FrameClock::Mode::Simulated);
    if (clockMode == FrameClock::Mode::Simulated) {
        engine::Log::info("unpaced on a simulated clock (--realtime paces the run in real time)");
    }

    std::int64_t frames = 0;
    const auto started = SteadyClock::now();
    int shownScene = -1;
    bool windowVsync = render ? render->window().vsync() : false;
    while (true) {
        if (render) {
            pumpWindowEvents(*render, *input);
        }
        // While replaying, the recorded frame durations drive the clock.
        // The bot plays an unpaced run as on a 60 Hz display: a game asking for more frames a second
        // gets 60, as it would in a window (and ten times fewer frames than 300 to compute).
        int frameRate = engine.clock().targetFrameRate();
        if (autopilot && clockMode == FrameClock::Mode::Simulated && frameRate > bot::Autopilot::DisplayRate) {
            frameRate = bot::Autopilot::DisplayRate;
        }
        const double frameSeconds = input->frameDuration(frameClock.beginFrame(frameRate));
        if (autopilot) {
            autopilot->beforeFrame();
        }
        engine.step(frameSeconds);
        if (autopilot) {
            autopilot->afterFrame();
        }
        ++frames;
        // A scene's first frame has run: from here on it takes input (the start-up time players feel).
        if (engine.activeSceneIndex() != shownScene) {
            shownScene = engine.activeSceneIndex();
            CrashReporter::setScene(shownScene);
            engine::Log::info("scene {} ready at frame {}, {:.3f} s after start", shownScene, frames,
                              std::chrono::duration<double>(SteadyClock::now() - launched_).count());
        }
        if (frames == 1) {
            CrashReporter::crashIfAsked();
        }
        if (stopSignal != 0 || engine.quitRequested() || (frameLimit && frames >= *frameLimit) ||
            (autopilot && autopilot->finished())) {
            break;
        }
        if (clockMode == FrameClock::Mode::Window) {
            // The settings screen may have turned vsync on or off.
            if (render->window().vsync() != windowVsync) {
                windowVsync = render->window().vsync();
                frameClock.setDisplay(render->window().refreshRate(), windowVsync);
            }
        }
        frameClock.endFrame(FrameClock::cappedTarget(clockMode, engine.clock().targetFrameRate(),
                                                       playerSettings.values().frameRateCap));
    }
    const double wallSeconds = std::chrono::duration<double>(SteadyClock::now() - started).count();

    const char* reason = stopSignal == SIGINT                   ? "interrupted"
                         : stopSignal == SIGTERM                ? "terminated"
                         : engine.quitRequested()               ? "quit requested"
                         : autopilot && autopilot->finished()   ? "the bot is done"
                                                                : "frame limit reached";
    engine::Log::info("stopped after {} frames ({}): {:.1f} s of game time in {:.1f} s", frames, reason,
                      engine.clock().frameTime(), wallSeconds);
    int status = ExitOk;
    if (autopilot) {
        const bool done = autopilot->finished();
        status = autopilot->finish(done ? std::string() : std::string(reason));
    }
    if (render && options.screenshot) {
        // The frame buffer still holds the last frame drawn.
        // The render module logs the outcome; the status says it failed.
        if (!render->saveScreenshotNow(*options.screenshot).empty()) {
            status = ExitFailure;
        }
    }
    if (finished_) {
        finished_(engine);
    }
    engine.shutdown();
    std::signal(SIGINT, previousInt == SIG_ERR ? SIG_DFL : previousInt);
    std::signal(SIGTERM, previousTerm == SIG_ERR ? SIG_DFL : previousTerm);
    return status;
}

} // namespace app
