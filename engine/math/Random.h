#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace engine {

// Process-wide pseudo-random generator (xoshiro128**). Values come from the generator's raw bits only, so a
// seed gives the same sequence on every platform and standard library. Not thread-safe: use it from the
// game thread. Until initState is called the state is seeded from the system's entropy source.
class Random {
public:
    // Complete generator state, for snapshots (tests, replays). Copy it freely.
    struct State {
        uint32_t s0 = 0;
        uint32_t s1 = 0;
        uint32_t s2 = 0;
        uint32_t s3 = 0;

        friend bool operator==(const State&, const State&) = default;
    };

    static void initState(uint32_t seed);
    static State state();
    // An all-zero state would only ever produce zeros; it is replaced by the state of initState(0).
    static void setState(const State& state);

    // Uniform in [0,1], both ends included.
    static float value();
    // Uniform in [min,max], both ends included; the bounds may come in either order.
    static float range(float min, float max);
    // Uniform integer with min <= r < max. min == max gives min. With min > max the result satisfies
    // max < r <= min.
    static int range(int min, int max);
    // Mixed int/float bounds take the float overload.
    template <typename A, typename B>
    requires detail::MixedArithmetic<A, B>
    static float range(A min, B max) { return range(static_cast<float>(min), static_cast<float>(max)); }

    // Uniform over the ball / sphere / disc of radius 1.
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Vector2 insideUnitCircle();
    // Uniformly distributed rotation.
    static Quaternion rotation();
};

} // namespace engine
