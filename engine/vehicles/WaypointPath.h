#pragma once
// A route: the children of this object's transform are its waypoints, in child order. Game code may
// add, remove or reorder them at any time; readers see the current children.

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

class WaypointPath final : public Component {
public:
    int count() const;
    // Null outside 0..count-1.
    Transform* waypoint(int index) const;
    // World position of waypoint `index` (wrapped into 0..count-1); the path's own position when empty.
    Vector3 position(int index) const;
    // The index after `index`: wraps when closed, stays at the last otherwise.
    int next(int index) const;
    bool closed() const { return closed_; }
    void setClosed(bool closed) { closed_ = closed; }
    // Sum of the segment lengths (with the closing one when closed).
    float length() const;
    // Index of the waypoint nearest `point` (-1 when empty).
    int nearest(const Vector3& point) const;

    template <class D>
    static void describe(D& d) {
        // The last waypoint leads back to the first.
        d.field("closed", &WaypointPath::closed_);
    }

private:
    bool closed_ = true;
};

} // namespace engine
