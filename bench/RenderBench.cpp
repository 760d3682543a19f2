// Frame cost of the sandbox scene drawn at 1280 x 720 on SDL's offscreen driver (software GL here),
// against the same scene stepped without drawing and against an empty frame, all in this run.
// Counters: frames per second of the drawn frame, draw calls and triangles per frame.

#include "app/AppTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/modules/ModuleInstaller.h"
#include "engine/render/RenderSystem.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

struct Scene {
    std::unique_ptr<engine::Engine> engine;
    engine::RenderSystem* render = nullptr;

    Scene(bool draw, int sceneIndex) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const std::filesystem::path content = K9_CONTENT_DIR;
        const auto data = std::filesystem::temp_directory_path() / "k9bench-render";
        engine = std::make_unique<engine::Engine>(engine::EngineConfig{content, data, 3, !draw});
        // The modules the sandbox scene uses; the others (sound, SDK, HTTP) have their own benchmarks.
        engine::ModuleOptions modules;
        modules.modules = {engine::Module::Settings, engine::Module::Physics, engine::Module::Animation,
                           engine::Module::Input, engine::Module::Ui, engine::Module::Scenes};
        if (draw) {
            modules.modules = modules.modules.with(engine::Module::Window);
            modules.window = {.width = 1280, .height = 720, .vsync = false, .hidden = true};
        }
        render = engine::installModules(*engine, modules).render;
        app::registerAppTypes(engine->types());
        if (sceneIndex >= 0) {
            if (auto error = engine->loadSceneNow(sceneIndex)) {
                engine::Log::error("bench: {}", *error);
            }
        }
    }
    ~Scene() {
        engine->shutdown();
    }

    void frame() {
        engine->step(1.0 / 60);
        if (render) {
            // Software GL runs behind the calls; the frame is done when its pixels are.
            glFinish();
        }
    }
};

void runFrames(benchmark::State& state, Scene& scene) {
    for (int i = 0; i < 10; ++i) {
        scene.frame();
    }
    for (auto _ : state) {
        scene.frame();
    }
    if (scene.render) {
        const auto& stats = scene.render->renderer().stats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["triangles"] = stats.triangles;
        state.counters["sent_vertices"] = stats.sentVertices;
        state.counters["resident_vertices"] = stats.residentVertices;
        state.counters["simplified_draws"] = stats.simplifiedDraws;
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderSandbox(benchmark::State& state) {
    engine::CaptureSink quiet;
    Scene scene(true, 90);
    runFrames(state, scene);
}
BENCHMARK(BM_RenderSandbox)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same frames without drawing them.
void BM_RenderSandboxNotDrawn(benchmark::State& state) {
    engine::CaptureSink quiet;
    Scene scene(false, 90);
    runFrames(state, scene);
}
BENCHMARK(BM_RenderSandboxNotDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: a window with nothing in it (clear, copy to the window, swap).
void BM_RenderEmptyFrame(benchmark::State& state) {
    engine::CaptureSink quiet;
    Scene scene(true, -1);
    runFrames(state, scene);
}
BENCHMARK(BM_RenderEmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
