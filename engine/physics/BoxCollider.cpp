/*
 * Refuses a non-positive box size at run time, reports an accepted one through shapeChanged(), and
 * describes the box in local units.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void BoxCollider::setSize(const Vector3& size) {
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(size.x > 0 && size.y > 0 && size.z > 0)) {
        Log::error("BoxCollider on {}: size must be positive on every axis, got ({}, {}, {})",
                   gameObject().path(), size.x, size.y, size.z);
        return;
    }
    size_ = size;
    shapeChanged();
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center_;
    s.size = size_;
    return s;
}

} // namespace engine
