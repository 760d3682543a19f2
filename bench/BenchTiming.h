#pragma once
// Timing shared by the benchmarks that measure an engine path and its raw counterpart in one run.

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs an engine block and its raw counterpart, swapping which goes first on every call, so neither
// always runs on the other's warm caches.
class AlternatingPair {
public:
    template <class Engine, class Raw>
    void run(Engine&& engine, Raw&& raw) {
        if (engineFirst_) {
            engine();
            raw();
        } else {
            raw();
            engine();
        }
        engineFirst_ = !engineFirst_;
    }

private:
    bool engineFirst_ = true;
};

// The per-step figures of an engine path against its raw counterpart: engine_us, raw_us, vs_raw.
inline void reportPerStep(benchmark::State& state, double engineSeconds, double rawSeconds, double steps) {
    state.counters["engine_us"] = engineSeconds / steps * 1e6;
    state.counters["raw_us"] = rawSeconds / steps * 1e6;
    state.counters["vs_raw"] = engineSeconds / rawSeconds;
}

} // namespace bench
