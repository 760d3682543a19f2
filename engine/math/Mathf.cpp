#include "engine/math/Mathf.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

// Float -> int without undefined behaviour: the input is already integral or about to be truncated.
int saturateToInt(float v) {
    if (std::isnan(v)) {
        return 0;
    }
    // 2^31 is exactly representable; everything >= it is out of range.
    if (v >= 2147483648.0f) {
        return std::numeric_limits<int>::max();
    }
    if (v < -2147483648.0f) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(v);
}

} // namespace

float Mathf::lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

float Mathf::moveTowardsAngle(float current, float target, float maxDelta) {
    float delta = deltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) {
        return target;
    }
    return moveTowards(current, current + delta, maxDelta);
}

float Mathf::deltaAngle(float current, float target) {
    float delta = repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float Mathf::smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Closed-form critically damped spring with a cheap polynomial approximation of exp(-omega * dt).
    smoothTime = max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    float goal = target;
    float maxChange = maxSpeed * smoothTime;
    float change = clamp(current - target, -maxChange, maxChange);
    target = current - change;

    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;

    // Never step past the goal: land on it and stop.
    if ((goal - current > 0.0f) == (result > goal)) {
        result = goal;
        velocity = 0.0f;
    }
    return result;
}

float Mathf::repeat(float t, float length) {
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - abs(t - length);
}

float Mathf::round(float v) {
    float nearest = std::round(v); // halves away from zero, whatever the rounding mode
    if (abs(v - std::trunc(v)) == 0.5f) {
        nearest = 2.0f * std::round(v * 0.5f);
    }
    return nearest;
}

int Mathf::roundToInt(float v) {
    return saturateToInt(round(v));
}

int Mathf::floorToInt(float v) {
    return saturateToInt(std::floor(v));
}

int Mathf::ceilToInt(float v) {
    return saturateToInt(std::ceil(v));
}

float Mathf::gammaToLinearSpace(float value) {
    if (value <= 0.04045f) {
        return value / 12.92f;
    }
    return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float Mathf::linearToGammaSpace(float value) {
    if (value <= 0.0031308f) {
        return value * 12.92f;
    }
    return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

} // namespace engine
