// Models: a crowded sandbox frame (20 skinned characters animating and 20 cars) drawn at 1280 x 720
// on SDL's offscreen driver (software GL here), against the same frame not drawn and the plain
// sandbox, in this run; and the dog model's load against reading its bytes alone.
// Counters: frames per second, draw calls and triangles per frame.

#include "app/AppTypes.h"
#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/modules/ModuleInstaller.h"
#include "engine/render/Model.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// Two scene benchmarks build a Crowd, which boots an engine, loads a scene and tops it up with
// placed models, then runFrames steps it one frame per iteration. Whether the Window module was
// installed is the main difference between them, and a null render pointer makes both the frame
// and the counters skip their drawing part. The two load benchmarks stand apart and share just the
// model directory: one builds a model from the dog file, the other only reads the file's bytes.
constexpr int Characters = 20;
constexpr int Cars = 20;

struct Crowd {
    std::unique_ptr<engine::Engine> engine;
    engine::RenderSystem* render = nullptr;
    int skinned = 0;

    explicit Crowd(bool draw) {
        // The zero leaves a driver already set in the environment in place, so a run can be
        // pointed at another one.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const std::filesystem::path content = K9_CONTENT_DIR;
        const auto data = std::filesystem::temp_directory_path() / "k9bench-models";
        engine = std::make_unique<engine::Engine>(engine::EngineConfig{content, data, 3, !draw});
        engine::ModuleOptions modules;
        modules.modules = {engine::Module::Settings, engine::Module::Physics, engine::Module::Animation,
                           engine::Module::Input,    engine::Module::Ui,      engine::Module::Scenes};
        if (draw) {
            modules.modules = modules.modules.with(engine::Module::Window);
            modules.window = {.width = 1280, .height = 720, .vsync = false, .hidden = true};
        }
        render = engine::installModules(*engine, modules).render;
        app::registerAppTypes(engine->types());
        // On failure the constructor still completes, so the destructor shuts the engine down as
        // usual and the skinned counter reports 0.
        if (auto error = engine->loadSceneNow(90)) {
            engine::Log::error("bench: {}", *error);
            return;
        }
        // The sandbox's own street life counts; more people and cars fill the view up to 20 + 20.
        skinned = static_cast<int>(engine::findObjectsOfType<engine::SkinnedMeshRenderer>().size());
        int cars = 0;
        for (engine::GameObject* go : engine->liveObjects()) {
            // A car is recognised by having this child path; each match adds 1.
            cars += go->transform().find("root/wheel_fl") != nullptr;
        }
        static const std::array<const char*, 7> people = {"citizen_a", "citizen_b", "citizen_c", "citizen_d",
                                                          "citizen_e", "officer",   "thief"};
        static const std::array<const char*, 6> vehicles = {"police_car",   "taxi", "saloon_red",
                                                            "saloon_green", "van",  "refuse_truck"};
        // The index starts at 0 whatever the scene already holds, so models and grid places are
        // taken from the beginning. With 5 characters present, 15 are added; the last, i = 14, is
        // a citizen_a at x = -1, z = -6.5, running. With 20 or more present, none are added.
        for (int i = 0; skinned < Characters; ++i, ++skinned) {
            place(people[static_cast<std::size_t>(i) % people.size()],
                  engine::Vector3(-9.0f + 2.0f * static_cast<float>(i % 10), 0,
                                  -4.0f - 2.5f * static_cast<float>(i / 10)),
                  static_cast<float>(i * 47), i % 2 ? "walk" : "run");
        }
        for (int i = 0; cars < Cars; ++i, ++cars) {
            // Eight to a row, 5.5 apart, rows 6 further back: i = 19 is a taxi at x = -5.5, z =
            // -36.
            place(vehicles[static_cast<std::size_t>(i) % vehicles.size()],
                  engine::Vector3(-22.0f + 5.5f * static_cast<float>(i % 8), 0,
                                  -24.0f - 6.0f * static_cast<float>(i / 8)),
                  90, nullptr);
        }
    }
    ~Crowd() { engine->shutdown(); }

    void place(const char* model, const engine::Vector3& at, float yaw, const char* clip) {
        engine::GameObject* original = engine->sceneSource()->prefab(model);
        engine::Engine::Placement p;
        p.position = at;
        p.rotation = engine::Quaternion::euler(0, yaw, 0);
        engine::GameObject& go = engine->instantiate(*original, p);
        // Vehicles pass null and get no clip.
        if (clip) {
            if (auto* anim = go.getComponent<engine::Animation>()) {
                // Looping keeps a clip moving however many frames the benchmark runs.
                anim->wrapMode = engine::WrapMode::Loop;
                anim->play(clip);
            }
        }
    }

    void frame() {
        // Simulated time advances by a fixed sixtieth of a second, however long the frame really
        // takes.
        engine->step(1.0 / 60);
        if (render) {
            // Waits until the issued GL work is done, so its cost falls in the frame that caused
            // it.
            glFinish();
        }
    }
};

void runFrames(benchmark::State& state, Crowd& crowd) {
    // Ten frames run before the state loop starts the clock, which keeps first-frame work out of
    // the result.
    for (int i = 0; i < 10; ++i) {
        crowd.frame();
    }
    for (auto _ : state) {
        crowd.frame();
    }
    if (crowd.render) {
        // Read once after the loop and not divided by the iteration count.
        const auto& stats = crowd.render->renderer().stats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["triangles"] = stats.triangles;
        state.counters["sent_vertices"] = stats.sentVertices;
        state.counters["resident_vertices"] = stats.residentVertices;
        state.counters["simplified_draws"] = stats.simplifiedDraws;
    }
    state.counters["skinned"] = crowd.skinned;
    // The rate divides iterations by elapsed time: 240 frames in 2 seconds give 120.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SkinnedCrowd(benchmark::State& state) {
    // Declared before the crowd, so it outlives it and is in place during both setup and shutdown.
    engine::CaptureSink quiet;
    Crowd crowd(true);
    runFrames(state, crowd);
}
// Wall-clock time also counts waiting and work on other threads, which the main thread's CPU time
// would miss.
BENCHMARK(BM_SkinnedCrowd)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Baseline: the same crowd animating, not drawn.
void BM_SkinnedCrowdNotDrawn(benchmark::State& state) {
    engine::CaptureSink quiet;
    Crowd crowd(false);
    runFrames(state, crowd);
}
BENCHMARK(BM_SkinnedCrowdNotDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

std::filesystem::path modelDir() {
    return std::filesystem::path(K9_CONTENT_DIR) / "models";
}

void BM_ModelLoad(benchmark::State& state) {
    // Read outside the loop, so the catalogue's cost is not part of the load time.
    const auto catalogue = engine::Model::readCatalogue(modelDir());
    const auto options = catalogue.at("dog");
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Model::load(modelDir(), "dog", options));
    }
}
BENCHMARK(BM_ModelLoad)->Unit(benchmark::kMillisecond);

// Baseline: reading the dog's file into memory, no parsing.
void BM_ModelLoadFileOnly(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(modelDir() / "dog.glb", std::ios::binary);
        // The extra parentheses stop this from being parsed as a function declaration. Stream
        // iterators give no length in advance, so the vector grows as it reads.
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ModelLoadFileOnly)->Unit(benchmark::kMillisecond);

} // namespace
