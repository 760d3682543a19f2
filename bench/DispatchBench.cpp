// Cost of the engine calling update() on many components, against a plain loop of the same virtual
// calls over the same objects.

#include "bench/BenchTiming.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace bench {

constexpr int ComponentCount = 10'000;

// The raw loop reaches the very override the engine calls, through the same vtable slot.
class Ticking : public engine::Component {
public:
    void tick() { update(); }
};

class Counter final : public Ticking {
public:
    std::uint64_t count = 0;

protected:
    void update() override;
};

[[gnu::noinline]] void Counter::update() {
    ++count;
}

struct DispatchWorld {
    engine::Engine engine;
    std::vector<Ticking*> counters;

    DispatchWorld() {
        engine.types().add<Counter>("Counter");
        // No fixed steps at time scale 0: the frame is update dispatch plus the frame's fixed costs.
        engine.clock().setTimeScale(0);
        counters.reserve(ComponentCount);
        for (int i = 0; i < ComponentCount; ++i) {
            counters.push_back(&engine::GameObject::create("Counter").addComponent<Counter>());
        }
        // Starts run, unused hooks drop out, the periodic compaction has happened once.
        for (int i = 0; i < 70; ++i) {
            engine.step(1.0 / 60);
        }
    }
};

void rawPass(const std::vector<Ticking*>& counters) {
    for (Ticking* t : counters) {
        t->tick();
    }
    benchmark::ClobberMemory();
}

void BM_UpdateDispatch(benchmark::State& state) {
    DispatchWorld world;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        world.engine.step(1.0 / 60);
    }
    const double engineSeconds = bench::secondsSince(started);

    // The raw loop over this very world: separate worlds land wherever the allocator puts them, which
    // moves the raw figure by a third from run to run; this ratio does not depend on it.
    const auto rawStarted = std::chrono::steady_clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        rawPass(world.counters);
    }
    state.counters["vs_raw"] = engineSeconds / bench::secondsSince(rawStarted);
    benchmark::DoNotOptimize(static_cast<Counter*>(world.counters.front())->count);
    state.SetItemsProcessed(state.iterations() * ComponentCount);
}
BENCHMARK(BM_UpdateDispatch);

void BM_UpdateDispatchRaw(benchmark::State& state) {
    DispatchWorld world;
    for (auto _ : state) {
        rawPass(world.counters);
    }
    benchmark::DoNotOptimize(static_cast<Counter*>(world.counters.front())->count);
    state.SetItemsProcessed(state.iterations() * ComponentCount);
}
BENCHMARK(BM_UpdateDispatchRaw);

} // namespace bench
