// The busiest police-dog level (level 10: 150 citizens walking their routes, two thieves running, a
// scent trail of 400 footprints) one frame at a time: logic, physics and navigation without drawing,
// and the same frame drawn at 1280 x 720 (SDL's offscreen driver, software GL here). Baseline in the
// same run: level 1 (15 citizens, no thief, no trail), not drawn.
// Counters: frames per second, citizens walking, footprints shown.

#include "app/AppTypes.h"
#include "game/ads/RezidaDuvManager.h"
#include "game/analytics/TarvixAnalyticsManager.h"
#include "game/core/gameUIController.h"
#include "game/core/playerPrefz.h"
#include "game/missions/citizenWanders.h"
#include "game/missions/footsteps_agent.h"
#include "game/missions/theif_controller.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"
#include "engine/modules/ModuleInstaller.h"
#include "engine/render/RenderSystem.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int Footprints = 400;

struct Mission {
    std::unique_ptr<engine::Engine> engine;
    engine::RenderSystem* render = nullptr;
    int walking = 0;
    int thieves = 0;
    int prints = 0;

    Mission(int level, bool draw) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::StaticState::resetAll();
        const std::filesystem::path content = K9_CONTENT_DIR;
        const auto data = std::filesystem::temp_directory_path() / "k9bench-mission";
        engine = std::make_unique<engine::Engine>(engine::EngineConfig{content, data, 3, !draw});
        engine::ModuleOptions modules;
        modules.modules = {engine::Module::Settings, engine::Module::Device, engine::Module::Preferences,
                           engine::Module::Physics,  engine::Module::Navigation, engine::Module::Animation,
                           engine::Module::Audio,    engine::Module::Input,      engine::Module::Ui,
                           engine::Module::Scenes};
        modules.audio = engine::AudioSystem::Config{.output = engine::AudioSystem::Output::Silent};
        if (draw) {
            modules.modules = modules.modules.with(engine::Module::Window);
            modules.window = {.width = 1280, .height = 720, .vsync = false, .hidden = true};
        }
        render = engine::installModules(*engine, modules).render;
        app::registerAppTypes(engine->types());
        // The SDK managers come from the loading scene; switched off they fetch nothing.
        engine::GameObject& sdk = engine::GameObject::create("SDK");
        sdk.addComponent<game::RezidaDuvManager>().setEnabled(false);
        sdk.addComponent<game::TarvixAnalyticsManager>().setEnabled(false);
        game::playerPrefz::setCurrentLevel(1, level);
        if (auto error = engine->loadSceneNow(3)) {
            engine::Log::error("bench: {}", *error);
            return;
        }
        step(3);
        // The player confirms the objective: the thieves run and the citizens walk.
        if (auto* ui = engine::findObjectOfType<game::gameUIController>()) {
            ui->OK_gameplayStart();
        }
        step(120);
        if (level == 10) {
            layTrail();
        }
        for (auto* c : engine::findObjectsOfType<game::citizenWanders>()) {
            walking += c->isActiveAndEnabled() ? 1 : 0;
        }
        thieves = static_cast<int>(engine::findObjectsOfType<game::theif_controller>().size());
        if (auto* trail = game::footsteps_agent::instance.get()) {
            prints = trail->visibleFootprints();
        }
    }
    ~Mission() { engine->shutdown(); }

    // A long trail laid down Main Street, as the pool holds it after a long chase.
    void layTrail() {
        game::footsteps_agent* trail = game::footsteps_agent::instance.get();
        if (!trail || !trail->footTemplate || !trail->binFoots) {
            return;
        }
        for (int i = 0; i < Footprints; ++i) {
            const float z = 38.0f - 0.22f * static_cast<float>(i);
            const float x = (i % 2 ? 0.18f : -0.18f) + (z < -40 ? 3.0f : -1.0f);
            engine::instantiate(*trail->footTemplate, engine::Vector3(x, 0.01f, z), engine::Quaternion::euler(0, 180, 0),
                                trail->binFoots.get())
                .setActive(true);
        }
    }

    void step(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }
    void frame() {
        engine->step(1.0 / 60);
        if (render) {
            glFinish();
        }
    }
};

void runFrames(benchmark::State& state, Mission& m) {
    for (auto _ : state) {
        m.frame();
    }
    state.counters["citizens"] = m.walking;
    state.counters["thieves"] = m.thieves;
    state.counters["footprints"] = m.prints;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (m.render) {
        const auto& stats = m.render->renderer().stats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["triangles"] = stats.triangles;
        state.counters["sent_vertices"] = stats.sentVertices;
        state.counters["resident_vertices"] = stats.residentVertices;
        state.counters["simplified_draws"] = stats.simplifiedDraws;
    }
}

// Target: at most 1.5 ms a frame.
void BM_MissionFrame(benchmark::State& state) {
    engine::CaptureSink quiet;
    Mission m(10, false);
    runFrames(state, m);
}
BENCHMARK(BM_MissionFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Target: at least 30 frames a second.
void BM_MissionFrameDrawn(benchmark::State& state) {
    engine::CaptureSink quiet;
    Mission m(10, true);
    runFrames(state, m);
}
BENCHMARK(BM_MissionFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Baseline: the first level, not drawn.
void BM_MissionFrameLevelOne(benchmark::State& state) {
    engine::CaptureSink quiet;
    Mission m(1, false);
    runFrames(state, m);
}
BENCHMARK(BM_MissionFrameLevelOne)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
