#pragma once
// Timing shared by the benchmarks that measure an engine path and its raw counterpart in one run.

#include <chrono>

namespace bench {

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
