/*
 * Guards run-time changes to a capsule's radius, height and axis and packs them with the centre
 * into a ColliderShape; a refused value leaves the old one in place and does not reach
 * shapeChanged().
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void CapsuleCollider::setRadius(float radius) {
    if (!(radius > 0)) {
        Log::error("CapsuleCollider on {}: radius must be positive, got {}", gameObject().path(), radius);
        return;
    }
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    // Zero passes, and so does a height under 2 * radius: scaledRound() then clamps the cylinder
    // to 0, which leaves a sphere.
    if (!(height >= 0)) {
        Log::error("CapsuleCollider on {}: height must not be negative, got {}", gameObject().path(), height);
        return;
    }
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::error("CapsuleCollider on {}: direction is 0 (x), 1 (y) or 2 (z), got {}", gameObject().path(),
                   axis);
        return;
    }
    direction_ = axis;
    shapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center_;
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_;
    return s;
}

} // namespace engine
