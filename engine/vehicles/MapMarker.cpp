/*
 * Checks a map marker's size on waking and when set.
 */
#include "engine/vehicles/MapMarker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <cmath>

namespace engine {

void MapMarker::awake() {
    // The negated comparison also catches NaN. A bad size is replaced here, while setSize() keeps
    // the old one.
    if (!(size_ > 0) || !std::isfinite(size_)) {
        Log::error("MapMarker on {}: size must be positive, got {}; using 16", gameObject().path(), size_);
        size_ = 16;
    }
}

void MapMarker::setSize(float pixels) {
    if (!(pixels > 0) || !std::isfinite(pixels)) {
        Log::error("MapMarker on {}: size must be positive, got {}", gameObject().path(), pixels);
        return;
    }
    size_ = pixels;
}

} // namespace engine
