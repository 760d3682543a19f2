// Frame cost of the open world (scene 30, level 1 under way): 60 traffic cars on their routes, 50
// pedestrians and the player's car driving. Stepped without drawing (logic, physics, navigation and
// animation) and drawn at 1280 x 720 on SDL's offscreen driver (software GL here), against an empty
// engine frame and an empty drawn frame measured in the same run.

#include "app/AppTypes.h"
#include "game/core/gameUIController.h"
#include "game/core/playerPrefz.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/modules/ModuleInstaller.h"
#include "engine/render/RenderSystem.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int OpenWorldScene = 30;

struct World {
    std::unique_ptr<engine::Engine> engine;
    engine::RenderSystem* render = nullptr;

    World(bool draw, bool load) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const std::filesystem::path content = K9_CONTENT_DIR;
        const auto data = std::filesystem::temp_directory_path() / "k9bench-openworld";
        std::filesystem::remove_all(data);
        engine = std::make_unique<engine::Engine>(engine::EngineConfig{content, data, 3, !draw});
        engine::ModuleOptions modules;
        // Everything the program installs except the HTTP client, the configuration servers and the SDK,
        // which the world does not touch while driving.
        modules.modules = {engine::Module::Settings, engine::Module::Device,     engine::Module::Preferences,
                           engine::Module::Physics,  engine::Module::Navigation, engine::Module::Animation,
                           engine::Module::Audio,    engine::Module::Input,      engine::Module::Ui,
                           engine::Module::Scenes};
        if (draw) {
            modules.modules = modules.modules.with(engine::Module::Window);
            modules.window = {.width = 1280, .height = 720, .vsync = false, .hidden = true};
        }
        render = engine::installModules(*engine, modules).render;
        app::registerAppTypes(engine->types());
        if (!load) {
            return;
        }
        if (auto error = engine->loadSceneNow(OpenWorldScene)) {
            std::fprintf(stderr, "bench: %s\n", error->c_str());
            return;
        }
        // Past the objective panel, with the traffic on its routes and the player's foot down.
        step();
        if (game::gameUIController::instance) {
            game::gameUIController::instance->OK_gameplayStart();
        }
        engine::Input::system().setVirtualAxis("Vertical", 0.6f);
        for (int i = 0; i < 6 * 60; ++i) {
            step();
        }
        if (engine::Time::timeScale() != 1) {
            std::fprintf(stderr, "bench: the level did not start (time scale %g)\n", engine::Time::timeScale());
        }
    }
    ~World() { engine->shutdown(); }

    void step() {
        engine->step(1.0 / 60);
        if (render) {
            // Software GL runs behind the calls; the frame is done when its pixels are.
            glFinish();
        }
    }
};

void run(benchmark::State& state, World& world) {
    for (auto _ : state) {
        world.step();
    }
    if (world.render) {
        const auto& stats = world.render->renderer().stats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["triangles"] = stats.triangles;
        state.counters["sent_vertices"] = stats.sentVertices;
        state.counters["resident_vertices"] = stats.residentVertices;
        state.counters["simplified_draws"] = stats.simplifiedDraws;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_OpenWorldFrame(benchmark::State& state) {
    engine::CaptureSink quiet;
    World world(false, true);
    run(state, world);
}
BENCHMARK(BM_OpenWorldFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: an engine frame with no scene.
void BM_OpenWorldEmptyFrame(benchmark::State& state) {
    engine::CaptureSink quiet;
    World world(false, false);
    run(state, world);
}
BENCHMARK(BM_OpenWorldEmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenWorldFrameDrawn(benchmark::State& state) {
    engine::CaptureSink quiet;
    World world(true, true);
    run(state, world);
}
BENCHMARK(BM_OpenWorldFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: an empty drawn frame (clear, copy to the window, swap).
void BM_OpenWorldEmptyDrawnFrame(benchmark::State& state) {
    engine::CaptureSink quiet;
    World world(true, false);
    run(state, world);
}
BENCHMARK(BM_OpenWorldEmptyDrawnFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
