#pragma once
// How long each frame lasts and how the loop waits between frames, for each kind of run.
//
// - Simulated (headless default): no waiting; every frame lasts exactly 1 / the target frame rate
//   (30 fps when the game sets none), so game and real time advance by the frame step, runs go as fast
//   as the processor allows and two runs with the same seed and input end in the same state.
// - RealTime (headless with --realtime): frames last what the wall clock says, paced at the target.
// - Window: vsync paces at the display's rate; a target below the display's rate caps the loop there,
//   one above it changes nothing. Where the swap does not wait for the display (no vsync, or a driver
//   that accepts it and ignores it), the loop paces itself at the display's rate.
//
// Network time-outs and other library waits are wall-clock in every mode.

#include <chrono>
#include <cstdint>

namespace app {

class FrameClock {
public:
    enum class Mode { Simulated, RealTime, Window };
    using SteadyClock = std::chrono::steady_clock;

    explicit FrameClock(Mode mode);

    Mode mode() const { return mode_; }
    // What the window reports; refreshHz <= 0 is read as 60.
    void setDisplay(int refreshHz, bool vsync);

    // Real seconds the frame starting now lasted (the simulated step in Simulated mode).
    double beginFrame(int targetFrameRate);
    // Waits until the next frame is due.
    void endFrame(int targetFrameRate);

    // Frames per second the loop holds itself to by waiting; 0 when it never waits (Simulated, or
    // vsync doing the pacing). Pure, so the rules are testable.
    static double pacedRate(Mode mode, int targetFrameRate, int refreshHz, bool vsyncPaces);
    // The simulated frame length.
    static double simulatedStep(int targetFrameRate);
    // The game's target lowered to the player's cap (0: none) where the loop waits in real time; a
    // simulated run keeps its fixed steps, so runs repeat whatever the player chose.
    static int cappedTarget(Mode mode, int gameTarget, int playerCap);

    bool vsyncPaces() const { return vsync_; }
    int refreshRate() const { return refreshHz_; }

private:
    void checkVsyncWaits(SteadyClock::time_point now);

    Mode mode_;
    int refreshHz_ = 60;
    bool vsync_ = false;
    SteadyClock::time_point last_;
    SteadyClock::time_point deadline_;
    bool started_ = false;
    // Frames counted to find out whether the swap really waits for the display.
    SteadyClock::time_point probeStart_;
    std::int64_t probeFrames_ = 0;
};

} // namespace app
