/*
 * Advances game time frame by frame and forwards the static Time calls to the current engine. A
 * frame starts with beginFrame(), then beginFixedStep() is called until it returns false, with
 * endFixedStep() closing each step it grants. time_ moves by the scaled, capped delta and
 * fixedTime_ follows in whole steps, so a remainder shorter than a step waits for a later frame.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Clock::beginFrame(double realSeconds) {
    // The negated test also catches NaN, which fails every comparison. Such a frame gets the
    // nominal length, 1/30 s at the default rate.
    if (frameCount_ == 0 || !(realSeconds >= 0)) {
        realSeconds = 1.0 / effectiveFrameRate();
    }
    ++frameCount_;
    stepsThisFrame_ = 0;
    unscaledDeltaTime_ = realSeconds;
    unscaledTime_ += realSeconds;
    // The cap applies after scaling: 0.1 s at scale 5 gives 0.5 s, cut to 1/3 s by default.
    deltaTime_ = std::min(realSeconds * timeScale_, static_cast<double>(maximumDeltaTime_));
    // Frame time beyond the maximum is dropped, never carried into later fixed steps.
    time_ += deltaTime_;
}

bool Clock::beginFixedStep() {
    // A tiny tolerance keeps the 0.02 s steps from slipping a frame on float rounding.
    const double step = fixedDeltaTime_;
    // With 0.02 s steps from zero, a time of 0.05 grants two steps and leaves 0.01 s over.
    if (fixedTime_ + step > time_ + 1e-9) {
        return false;
    }
    fixedTime_ += step;
    ++stepsThisFrame_;
    inFixedStep_ = true;
    return true;
}

float Clock::timeSinceLevelLoad() const {
    // Inside a fixed step the time read is fixedTime_, which can lag behind the frame time stored
    // at level load, so the difference is clamped at 0.
    return static_cast<float>(std::max(0.0, timeAsDouble() - levelLoadTime_));
}

bool Clock::setTimeScale(float scale) {
    if (!(scale >= 0.0f && scale <= 100.0f)) {
        Log::error("time scale {} refused: it must be between 0 and 100", scale);
        return false;
    }
    timeScale_ = scale;
    return true;
}

bool Clock::setFixedDeltaTime(float seconds) {
    if (!(seconds > 0.0f)) {
        Log::error("fixed time step {} refused: it must be positive", seconds);
        return false;
    }
    fixedDeltaTime_ = seconds;
    // Keeps the cap at one step or more: a 0.5 s step raises the default cap from 1/3 to 0.5.
    maximumDeltaTime_ = std::max(maximumDeltaTime_, fixedDeltaTime_);
    return true;
}

void Clock::setMaximumDeltaTime(float seconds) {
    // A value below one step is raised to it, so 0.01 becomes 0.02 with the default step.
    maximumDeltaTime_ = std::max(seconds, fixedDeltaTime_);
}

namespace {
Clock& clock() {
    return Engine::current().clock();
}
} // namespace

float Time::deltaTime() {
    return clock().deltaTime();
}
float Time::unscaledDeltaTime() {
    return clock().unscaledDeltaTime();
}
float Time::time() {
    return clock().time();
}
float Time::unscaledTime() {
    return static_cast<float>(clock().unscaledTime());
}
float Time::fixedDeltaTime() {
    return clock().fixedDeltaTime();
}
void Time::setFixedDeltaTime(float seconds) {
    // The result is dropped, so a refused value shows only in the log.
    clock().setFixedDeltaTime(seconds);
}
float Time::maximumDeltaTime() {
    return clock().maximumDeltaTime();
}
float Time::timeScale() {
    return clock().timeScale();
}
void Time::setTimeScale(float scale) {
    clock().setTimeScale(scale);
}
float Time::timeSinceLevelLoad() {
    return clock().timeSinceLevelLoad();
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Engine::current().realtimeSinceStartup());
}
std::int64_t Time::frameCount() {
    return clock().frameCount();
}
int Time::targetFrameRate() {
    return clock().targetFrameRate();
}
void Time::setTargetFrameRate(int fps) {
    clock().setTargetFrameRate(fps);
}

} // namespace engine
