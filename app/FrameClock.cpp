#include "app/FrameClock.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <thread>

namespace app {

namespace {

// Sleeps most of the way, then yields until the deadline: sleep alone overshoots by up to a
// scheduler tick, which would make frame pacing 1 ms granular.
void waitUntil(FrameClock::SteadyClock::time_point deadline) {
    constexpr auto spinWindow = std::chrono::microseconds(1500);
    if (const auto now = FrameClock::SteadyClock::now(); deadline - now > spinWindow) {
        std::this_thread::sleep_until(deadline - spinWindow);
    }
    while (FrameClock::SteadyClock::now() < deadline) {
        std::this_thread::yield();
    }
}

int targetOrDefault(int targetFrameRate) {
    return targetFrameRate > 0 ? targetFrameRate : engine::Clock::DefaultFrameRate;
}

} // namespace

FrameClock::FrameClock(Mode mode) : mode_(mode) {}

void FrameClock::setDisplay(int refreshHz, bool vsync) {
    refreshHz_ = refreshHz > 0 ? refreshHz : 60;
    vsync_ = vsync;
    probeFrames_ = 0;
}

double FrameClock::simulatedStep(int targetFrameRate) {
    return 1.0 / targetOrDefault(targetFrameRate);
}

double FrameClock::pacedRate(Mode mode, int targetFrameRate, int refreshHz, bool vsyncPaces) {
    switch (mode) {
    case Mode::Simulated:
        return 0;
    case Mode::RealTime:
        return targetOrDefault(targetFrameRate);
    case Mode::Window: {
        const int display = refreshHz > 0 ? refreshHz : 60;
        if (targetFrameRate > 0 && targetFrameRate < display) {
            return targetFrameRate;
        }
        return vsyncPaces ? 0 : display;
    }
    }
    return 0;
}

int FrameClock::cappedTarget(Mode mode, int gameTarget, int playerCap) {
    if (mode == Mode::Simulated || playerCap <= 0) {
        return gameTarget;
    }
    return gameTarget > 0 ? std::min(gameTarget, playerCap) : playerCap;
}

double FrameClock::beginFrame(int targetFrameRate) {
    if (mode_ == Mode::Simulated) {
        return simulatedStep(targetFrameRate);
    }
    const auto now = SteadyClock::now();
    if (!started_) {
        started_ = true;
        last_ = deadline_ = probeStart_ = now;
        // The engine's clock gives the first frame its own length.
        return 0;
    }
    const double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    if (mode_ == Mode::Window && vsync_) {
        checkVsyncWaits(now);
    }
    return seconds;
}

void FrameClock::checkVsyncWaits(SteadyClock::time_point now) {
    ++probeFrames_;
    const double elapsed = std::chrono::duration<double>(now - probeStart_).count();
    if (elapsed < 0.5) {
        return;
    }
    // Frames well above the display's rate mean the swap returned at once.
    if (static_cast<double>(probeFrames_) / elapsed > refreshHz_ * 1.5) {
        vsync_ = false;
        engine::Log::info("window: the swap does not wait for the display; the loop paces at {} fps",
                          refreshHz_);
    }
    probeStart_ = now;
    probeFrames_ = 0;
}

void FrameClock::endFrame(int targetFrameRate) {
    const double rate = pacedRate(mode_, targetFrameRate, refreshHz_, vsync_);
    if (rate <= 0) {
        return;
    }
    // Deadlines advance by whole periods so sleep overshoot does not add up; a late frame starts
    // the next one at once instead of running a burst to catch up.
    deadline_ += std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / rate));
    if (const auto now = SteadyClock::now(); deadline_ < now) {
        deadline_ = now;
    }
    waitUntil(deadline_);
}

} // namespace app
