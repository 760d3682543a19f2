/*
 * Answers route queries by reading the transform's children on each call; the only state kept here
 * is the closed flag. Out-of-range indices are treated differently: waypoint() gives null,
 * position() wraps, and next() clamps or restarts.
 */
#include "engine/vehicles/WaypointPath.h"

#include "engine/core/Transform.h"

#include <limits>

namespace engine {

int WaypointPath::count() const {
    return transform().childCount();
}

Transform* WaypointPath::waypoint(int index) const {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    return transform().child(index);
}

Vector3 WaypointPath::position(int index) const {
    const int n = count();
    if (n == 0) {
        return transform().position();
    }
    // The remainder keeps the sign of index, hence the correction below: with 4 waypoints, -1
    // stays -1 and becomes 3, while 5 becomes 1.
    index %= n;
    if (index < 0) {
        index += n;
    }
    return transform().child(index)->position();
}

int WaypointPath::next(int index) const {
    const int n = count();
    if (n == 0) {
        return 0;
    }
    if (index + 1 < n) {
        return index + 1 < 0 ? 0 : index + 1;
    }
    return closed_ ? 0 : n - 1;
}

float WaypointPath::length() const {
    const int n = count();
    float sum = 0;
    for (int i = 0; i + 1 < n; ++i) {
        sum += Vector3::distance(position(i), position(i + 1));
    }
    // With two waypoints the closing segment would retrace the only one, so it is not counted.
    if (closed_ && n > 2) {
        sum += Vector3::distance(position(n - 1), position(0));
    }
    return sum;
}

int WaypointPath::nearest(const Vector3& point) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < count(); ++i) {
        const float d = Vector3::distance(point, position(i));
        // Strict comparison: on a tie the lower index wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

} // namespace engine
