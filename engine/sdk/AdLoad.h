#pragma once
// The load step shared by the ads SDK's ad objects (internal to engine/sdk).

#include "engine/sdk/SdkRuntime.h"

#include <functional>
#include <memory>
#include <string>

namespace engine::sdkdetail {

// Schedules the outcome of a load of `unitId` after the network's latency. `alive` tells whether the
// ad still wants the answer when it comes; `done(filled, message)` receives it.
template <class State>
void scheduleLoad(SdkRuntime& runtime, const std::shared_ptr<State>& state, std::uint64_t generation,
                  std::function<void(State&, bool, const std::string&)> done) {
    const AdBehaviour& b = runtime.adsBehaviour();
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

} // namespace engine::sdkdetail
