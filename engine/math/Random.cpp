#include "engine/math/Random.h"

#include "engine/math/Mathf.h"

#include <chrono>
#include <cmath>
#include <random>
#include <utility>

namespace engine {

namespace {

uint32_t rotl(uint32_t v, int k) {
    return (v << k) | (v >> (32 - k));
}

// SplitMix32-style mixer: spreads a small seed over the whole state so nearby seeds diverge at once.
uint32_t mix(uint32_t& seed) {
    uint32_t z = (seed += 0x9e3779b9u);
    z = (z ^ (z >> 16)) * 0x85ebca6bu;
    z = (z ^ (z >> 13)) * 0xc2b2ae35u;
    return z ^ (z >> 16);
}

Random::State seeded(uint32_t seed) {
    Random::State s;
    s.s0 = mix(seed);
    s.s1 = mix(seed);
    s.s2 = mix(seed);
    s.s3 = mix(seed);
    if (s == Random::State{}) {
        s.s0 = 1;
    }
    return s;
}

uint32_t entropySeed() {
    std::random_device device;
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return device() ^ static_cast<uint32_t>(ticks);
}

Random::State& globalState() {
    static Random::State state = seeded(entropySeed());
    return state;
}

uint32_t nextBits() {
    Random::State& s = globalState();
    uint32_t result = rotl(s.s1 * 5, 7) * 9;
    uint32_t t = s.s1 << 9;
    s.s2 ^= s.s0;
    s.s3 ^= s.s1;
    s.s1 ^= s.s2;
    s.s0 ^= s.s3;
    s.s2 ^= t;
    s.s3 = rotl(s.s3, 11);
    return result;
}

// Uniform in [0, bound) without modulo bias (multiply-shift with rejection).
uint32_t below(uint32_t bound) {
    uint32_t threshold = static_cast<uint32_t>(-bound) % bound;
    while (true) {
        uint64_t m = static_cast<uint64_t>(nextBits()) * bound;
        if (static_cast<uint32_t>(m) >= threshold) {
            return static_cast<uint32_t>(m >> 32);
        }
    }
}

// Uniform in [0,1): 24 bits fill a float's mantissa exactly.
float unitExclusive() {
    return static_cast<float>(nextBits() >> 8) * (1.0f / 16777216.0f);
}

} // namespace

void Random::initState(uint32_t seed) {
    globalState() = seeded(seed);
}

Random::State Random::state() {
    return globalState();
}

void Random::setState(const State& state) {
    globalState() = state == State{} ? seeded(0) : state;
}

float Random::value() {
    // Dividing by 2^24 - 1 makes both 0 and 1 reachable.
    return static_cast<float>(nextBits() >> 8) / 16777215.0f;
}

float Random::range(float min, float max) {
    if (min > max) {
        std::swap(min, max);
    }
    float t = value();
    // Weighted form avoids overflow of max - min and hits both ends exactly; the clamp covers rounding.
    return Mathf::clamp(min * (1.0f - t) + max * t, min, max);
}

int Random::range(int min, int max) {
    if (min == max) {
        return min;
    }
    if (min < max) {
        uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
        return static_cast<int>(static_cast<uint32_t>(min) + below(span));
    }
    uint32_t span = static_cast<uint32_t>(min) - static_cast<uint32_t>(max);
    return static_cast<int>(static_cast<uint32_t>(min) - below(span));
}

Vector3 Random::insideUnitSphere() {
    while (true) {
        Vector3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (p.sqrMagnitude() <= 1.0f) {
            return p;
        }
    }
}

Vector3 Random::onUnitSphere() {
    // Uniform height and angle cover the sphere evenly (Archimedes' hat-box theorem).
    float z = range(-1.0f, 1.0f);
    float phi = unitExclusive() * 2.0f * Mathf::PI;
    float ring = std::sqrt(Mathf::max(0.0f, 1.0f - z * z));
    return {ring * std::cos(phi), ring * std::sin(phi), z};
}

Vector2 Random::insideUnitCircle() {
    while (true) {
        Vector2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (p.sqrMagnitude() <= 1.0f) {
            return p;
        }
    }
}

Quaternion Random::rotation() {
    // Shoemake's method: three uniforms map to a uniform point on the unit 3-sphere.
    float u1 = unitExclusive();
    float a = unitExclusive() * 2.0f * Mathf::PI;
    float b = unitExclusive() * 2.0f * Mathf::PI;
    float s1 = std::sqrt(1.0f - u1);
    float s2 = std::sqrt(u1);
    return Quaternion(s1 * std::sin(a), s1 * std::cos(a), s2 * std::sin(b), s2 * std::cos(b)).normalized();
}

} // namespace engine
