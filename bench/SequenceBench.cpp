// Cost of resuming many sequences that wait one frame at a time.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"

#include <benchmark/benchmark.h>

namespace bench {

constexpr int SequenceCount = 10'000;

class Looper final : public engine::Component {
public:
    engine::Sequence loop() {
        while (true) {
            co_await engine::nextFrame();
        }
    }
};

void BM_SequenceResume(benchmark::State& state) {
    engine::Engine engine;
    engine.types().add<Looper>("Looper");
    engine.clock().setTimeScale(0);
    for (int i = 0; i < SequenceCount; ++i) {
        auto& looper = engine::GameObject::create("Looper").addComponent<Looper>();
        looper.startSequence(looper.loop());
    }
    // Hookless components leave the per-frame loops at the first compaction (every 64 frames).
    for (int i = 0; i < 70; ++i) {
        engine.step(1.0 / 60);
    }
    if (engine.scheduler().sequenceCount() != SequenceCount) {
        state.SkipWithError("sequences did not all start");
    }
    for (auto _ : state) {
        engine.step(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations() * SequenceCount);
}
BENCHMARK(BM_SequenceResume);

} // namespace bench
