#pragma once
// What the ads SDK's ad objects share (internal to engine/sdk): the state every ad keeps, the load
// step, and the full-screen ads' load and show rules.

#include "engine/core/Log.h"
#include "engine/sdk/SdkRuntime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine::sdkdetail {

// The part of an ad's state every ad object has. Callbacks hold the state weakly: it goes with its handle.
struct AdStateBase {
    std::string unitId;
    bool destroyed = false;
    // Bumped by each load, so an answer to a superseded load is dropped.
    std::uint64_t generation = 0;
};

inline const std::string& unitIdOf(const AdStateBase* state) {
    static const std::string none;
    return state ? state->unitId : none;
}

// The runtime a load goes through; null (with an error line when no runtime is installed) when the ad
// cannot load.
inline SdkRuntime* loadRuntime(const AdStateBase* state) {
    SdkRuntime* runtime = SdkRuntime::current();
    if (!state || state->destroyed) {
        return nullptr;
    }
    if (!runtime) {
        Log::error("ads sdk: not available (no SDK runtime installed)");
    }
    return runtime;
}

// Starts a load of the ad's unit: its outcome comes after the network's latency, to
// `done(state, filled, message)`, unless the ad is destroyed or loaded again by then.
template <class State>
void scheduleLoad(SdkRuntime& runtime, const std::shared_ptr<State>& state,
                  std::function<void(State&, bool, const std::string&)> done) {
    const AdBehaviour& b = runtime.adsBehaviour();
    const std::uint64_t generation = ++state->generation;
    std::weak_ptr<State> weak = state;
    const std::string unit = state->unitId;
    std::string failure;
    bool filled = false;
    if (unit.empty()) {
        failure = "Invalid ad unit identifier (empty)";
    } else if (!runtime.adsState().initialized) {
        failure = "The ads SDK is not initialized";
    } else if (runtime.rollFill(b)) {
        filled = true;
    } else {
        failure = b.loadFailMessage;
    }
    runtime.after(b.loadLatencySeconds, [weak, generation, filled, failure, done = std::move(done)] {
        auto s = weak.lock();
        if (!s || s->destroyed || s->generation != generation) {
            return;
        }
        done(*s, filled, failure);
    });
}

// Raises an event of the ad from the next SDK pass, unless the ad is gone by then.
template <class State, class Fn>
void later(SdkRuntime& runtime, const std::shared_ptr<State>& state, Fn fn) {
    std::weak_ptr<State> weak = state;
    runtime.after(0, [weak, fn = std::move(fn)] {
        if (auto s = weak.lock(); s && !s->destroyed) {
            fn(*s);
        }
    });
}

// A full-screen ad's load: one at a time, and none while loaded (or, where the ad has that status, on
// screen). `raiseLoaded(state)` raises the ad's loaded event.
template <class State>
void loadFullScreen(const std::shared_ptr<State>& state, void (*raiseLoaded)(State&)) {
    SdkRuntime* runtime = loadRuntime(state.get());
    if (!runtime || state->status != State::Status::Idle) {
        return;
    }
    state->status = State::Status::Loading;
    scheduleLoad<State>(*runtime, state, [raiseLoaded](State& s, bool filled, const std::string& failure) {
        if (s.status != State::Status::Loading) {
            return;
        }
        if (filled) {
            s.status = State::Status::Loaded;
            raiseLoaded(s);
        } else {
            s.status = State::Status::Idle;
            s.failedToLoad.raise(failure);
        }
    });
}

// A full-screen ad's show: `request(runtime, behaviour)` makes the full-screen request of a loaded ad,
// `begun(state)` marks it on screen once the runtime took it; every refusal is a failed-to-show.
template <class State, class Request, class Begun>
void showFullScreen(const std::shared_ptr<State>& state, std::string_view notReadyMessage, Request request,
                    Begun begun) {
    SdkRuntime* runtime = SdkRuntime::current();
    if (!state || state->destroyed || !runtime) {
        return;
    }
    const auto fail = [&](std::string message) {
        later(*runtime, state, [message = std::move(message)](State& s) { s.failedToShow.raise(message); });
    };
    if (state->status != State::Status::Loaded) {
        fail(std::string(notReadyMessage));
        return;
    }
    const AdBehaviour& b = runtime->adsBehaviour();
    if (!b.showFailMessage.empty()) {
        state->status = State::Status::Idle;
        fail(b.showFailMessage);
        return;
    }
    if (!runtime->beginFullScreen(request(*runtime, b))) {
        fail("Another full-screen ad is already showing");
        return;
    }
    begun(*state);
    later(*runtime, state, [](State& s) { s.opening.raise(); });
}

// Drops a full-screen ad: an overlay it shows closes, pending loads never report.
template <class State>
void destroyFullScreen(State* state) {
    if (!state || state->destroyed) {
        return;
    }
    state->destroyed = true;
    if (SdkRuntime* runtime = SdkRuntime::current()) {
        runtime->endFullScreenOf(state);
    }
}

} // namespace engine::sdkdetail
