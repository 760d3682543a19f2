#include "game/util/optimize_accDevice.h"

#include "engine/core/StaticState.h"
#include "engine/platform/Application.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"optimize_accDevice",
                                                     [] { optimize_accDevice::memorySize = nullptr; }};
} // namespace

void optimize_accDevice::start() {
    const int memory = memorySize ? memorySize() : engine::Application::systemMemorySize();
    // An unknown size (0 or less) changes nothing rather than shortening the view on a large machine.
    if (memory <= 0 || memory >= LowMemoryMB) {
        return;
    }
    if (!arrayI.empty()) {
        setFar(static_cast<float>(arrayI[0]));
    }
    if (memory < VeryLowMemoryMB && arrayI.size() > 1) {
        setFar(static_cast<float>(arrayI[1]));
    }
}

void optimize_accDevice::setFar(float f) {
    for (const auto& cam : cams_) {
        if (cam) {
            cam->setFarClipPlane(f);
        }
    }
}

} // namespace game
