/*
 * Checks and stores the sphere's radius, announces changes through shapeChanged(), and describes
 * the sphere in local units as a ColliderShape.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void SphereCollider::setRadius(float radius) {
    // The negated comparison refuses NaN too.
    if (!(radius > 0)) {
        Log::error("SphereCollider on {}: radius must be positive, got {}", gameObject().path(), radius);
        return;
    }
    radius_ = radius;
    shapeChanged();
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center_;
    s.radius = radius_;
    return s;
}

} // namespace engine
