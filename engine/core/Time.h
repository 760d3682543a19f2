#pragma once
// Game time. Clock holds the state and the frame arithmetic (owned by the Engine); Time is the
// static view the game code reads, on the current engine.
//
// deltaTime = min(unscaledDeltaTime * timeScale, maximumDeltaTime); fixed steps run while
// fixedTime + fixedDeltaTime <= time, so the fixed step is in scaled seconds and fixed steps per real
// second are timeScale / fixedDeltaTime. Inside a fixed step, deltaTime and time read the fixed values.

#include <cstdint>

namespace engine {

class Clock {
public:
    static constexpr float DefaultFixedDeltaTime = 0.02f;
    static constexpr float DefaultMaximumDeltaTime = 1.0f / 3.0f;
    // Frame rate the loop is paced at when the game sets none.
    static constexpr int DefaultFrameRate = 30;

    // Starts a frame that took `realSeconds` since the previous one. The first frame of the process
    // lasts 1 / target frame rate whatever is passed.
    void beginFrame(double realSeconds);
    // Enters the next fixed step if one is due this frame; false when the frame has none left.
    bool beginFixedStep();
    void endFixedStep() { inFixedStep_ = false; }
    void levelLoaded() { levelLoadTime_ = time_; }

    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : static_cast<float>(deltaTime_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
    double timeAsDouble() const { return inFixedStep_ ? fixedTime_ : time_; }
    // Game time of the current frame, also inside fixed steps (sequences and delayed calls use it).
    double frameTime() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }
    float timeSinceLevelLoad() const;
    std::int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    // Fixed steps run so far in the current frame.
    int fixedStepsThisFrame() const { return stepsThisFrame_; }

    float timeScale() const { return timeScale_; }
    // Accepted range 0..100; anything else (negative, NaN, above 100) is refused with an error and the
    // old value stays. Applies from the next frame.
    bool setTimeScale(float scale);
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    bool setFixedDeltaTime(float seconds);
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void setMaximumDeltaTime(float seconds);
    // -1: platform default (the loop paces at DefaultFrameRate).
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int effectiveFrameRate() const { return targetFrameRate_ > 0 ? targetFrameRate_ : DefaultFrameRate; }

private:
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    double levelLoadTime_ = 0;
    std::int64_t frameCount_ = 0;
    int stepsThisFrame_ = 0;
    bool inFixedStep_ = false;
    float timeScale_ = 1;
    float fixedDeltaTime_ = DefaultFixedDeltaTime;
    float maximumDeltaTime_ = DefaultMaximumDeltaTime;
    int targetFrameRate_ = -1;
};

// Static view of the current engine's clock, as the game code reads it.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float seconds);
    static float maximumDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static float timeSinceLevelLoad();
    // Wall clock since the engine started, in seconds (the simulated one in unpaced headless runs).
    static float realtimeSinceStartup();
    static std::int64_t frameCount();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
};

} // namespace engine
