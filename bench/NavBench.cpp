// Navigation: building the mesh of a 200 x 200 m level with 100 solid obstacles, loading the same mesh
// from the cache, and one frame of 200 walking agents through the engine against driving the very
// same Detour crowd directly.

#include "bench/BenchTiming.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavTypes.h"
#include "engine/nav/NavigationSystem.h"

#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench {
namespace {

constexpr float LevelSize = 200;
constexpr int ObstacleGrid = 10; // 10 x 10 obstacles
constexpr int AgentCount = 200;
constexpr float Frame = 0.02f;
// Frames between new destinations for every agent: they walk most of the way, then turn.
constexpr int FramesPerLeg = 250;

// Deterministic numbers in [0, 1).
struct Lcg {
    std::uint32_t s;
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
};

engine::Vector3 randomPoint(Lcg& r) {
    return {(r.next() - 0.5f) * (LevelSize - 10), 0, (r.next() - 0.5f) * (LevelSize - 10)};
}

struct NavScene {
    engine::Engine engine;
    engine::NavigationSystem& nav;
    std::filesystem::path cacheDir;

    NavScene() : nav(install(engine)) {
        cacheDir = std::filesystem::temp_directory_path() / ("k9-navbench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(cacheDir);
        nav.setCacheDirectory({});
        auto& ground = engine::GameObject::create("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        auto& floor = ground.addComponent<engine::NavMeshSource>();
        floor.setSize({LevelSize, 1, LevelSize});
        Lcg r{7};
        const float spacing = LevelSize / ObstacleGrid;
        for (int i = 0; i < ObstacleGrid * ObstacleGrid; ++i) {
            auto& go = engine::GameObject::create("Obstacle");
            const float x = (static_cast<float>(i % ObstacleGrid) + 0.5f) * spacing - LevelSize / 2;
            const float z = (static_cast<float>(i / ObstacleGrid) + 0.5f) * spacing - LevelSize / 2;
            const engine::Vector3 size{2 + 6 * r.next(), 1 + 3 * r.next(), 2 + 6 * r.next()};
            go.transform().setPosition({x + (r.next() - 0.5f) * 6, size.y / 2, z + (r.next() - 0.5f) * 6});
            auto& s = go.addComponent<engine::NavMeshSource>();
            s.setKind(engine::NavSourceKind::Obstacle);
            s.setSize(size);
        }
    }
    ~NavScene() { std::filesystem::remove_all(cacheDir); }

    static engine::NavigationSystem& install(engine::Engine& e) {
        engine::registerNavTypes(e.types());
        return engine::NavigationSystem::install(e);
    }
};

void BM_NavmeshBuild(benchmark::State& state) {
    NavScene scene;
    for (auto _ : state) {
        scene.nav.markDirty();
        if (!scene.nav.build()) {
            state.SkipWithError("the build failed");
            break;
        }
    }
    state.counters["recast_ms"] = scene.nav.lastBuildMilliseconds();
}
BENCHMARK(BM_NavmeshBuild)->Unit(benchmark::kMillisecond);

void BM_NavmeshLoadCached(benchmark::State& state) {
    NavScene scene;
    scene.nav.setCacheDirectory(scene.cacheDir);
    scene.nav.build();
    const auto bytes = std::filesystem::file_size(scene.nav.cacheFile(scene.nav.lastBuildKey()));
    // Each load logs where it came from.
    engine::Log::setMinimumLevel(engine::LogLevel::Warning);
    for (auto _ : state) {
        scene.nav.markDirty();
        if (!scene.nav.build() || !scene.nav.lastBuildFromCache()) {
            state.SkipWithError("not loaded from the cache");
            break;
        }
    }
    engine::Log::setMinimumLevel(engine::LogLevel::Info);
    state.counters["file_kb"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_NavmeshLoadCached)->Unit(benchmark::kMillisecond);

// 200 agents with destinations across the level, given new ones every few seconds of walking.
struct Crowd {
    NavScene scene;
    std::vector<engine::NavMeshAgent*> agents;
    std::vector<engine::Vector3> starts;
    Lcg legs{11};
    int frame = 0;

    Crowd() {
        scene.nav.build();
        Lcg r{3};
        for (int i = 0; i < AgentCount; ++i) {
            auto& go = engine::GameObject::create("Walker");
            const engine::Vector3 at = *scene.nav.nearestPoint(randomPoint(r));
            go.transform().setPosition(at);
            agents.push_back(&go.addComponent<engine::NavMeshAgent>());
            starts.push_back(at);
        }
        restart();
    }

    // Everyone back at the start with the first legs, so that both loops walk the same way.
    void restart() {
        legs = Lcg{11};
        frame = 0;
        for (std::size_t i = 0; i < agents.size(); ++i) {
            agents[i]->warp(starts[i]);
        }
        newLegs();
    }
    void newLegs() {
        for (engine::NavMeshAgent* a : agents) {
            a->setDestination(randomPoint(legs));
        }
    }
    void legWhenDue(benchmark::State& state) {
        if (++frame % FramesPerLeg != 0) {
            return;
        }
        state.PauseTiming();
        newLegs();
        state.ResumeTiming();
    }
};

// The navigation system's frame (parameters in, crowd update, transforms and rotations out) against
// dtCrowd::update on the same crowd, over the same number of frames and the same legs.
void BM_CrowdUpdate(benchmark::State& state) {
    Crowd crowd;
    engine::NavigationSystem& nav = crowd.scene.nav;
    double ours = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        nav.update(Frame);
        ours += bench::secondsSince(started);
        crowd.legWhenDue(state);
    }
    crowd.restart();
    dtCrowd& raw = *nav.detourCrowd();
    double rawSeconds = 0;
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        const auto started = std::chrono::steady_clock::now();
        raw.update(Frame, nullptr);
        rawSeconds += bench::secondsSince(started);
        if (++crowd.frame % FramesPerLeg == 0) {
            crowd.newLegs();
        }
    }
    state.counters["vs_raw"] = ours / rawSeconds;
    state.SetItemsProcessed(state.iterations() * AgentCount);
}
BENCHMARK(BM_CrowdUpdate)->Unit(benchmark::kMicrosecond);

void BM_CrowdUpdateRaw(benchmark::State& state) {
    Crowd crowd;
    dtCrowd& raw = *crowd.scene.nav.detourCrowd();
    for (auto _ : state) {
        raw.update(Frame, nullptr);
        if (++crowd.frame % FramesPerLeg == 0) {
            state.PauseTiming();
            crowd.newLegs();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * AgentCount);
}
BENCHMARK(BM_CrowdUpdateRaw)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bench
