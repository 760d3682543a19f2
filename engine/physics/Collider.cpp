/*
 * Ties a collider's life to the physics world: enabling adds it, disabling removes it, and setters
 * report changes while it is active. attachedRigidbody() and bounds() ask the world when body_ is
 * set and otherwise answer from the transforms. scaledRound() works out sphere and capsule sizes
 * under a scale.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

ColliderShape::Round ColliderShape::scaledRound(const Vector3& a) const {
    if (kind == Kind::Sphere) {
        return {radius * std::max({a.x, a.y, a.z}), 0, 1};
    }
    const int axis = std::clamp(direction, 0, 2);
    const float along = axis == 0 ? a.x : axis == 1 ? a.y : a.z;
    const float across = axis == 0 ? std::max(a.y, a.z) : axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
    const float r = radius * across;
    // A y-axis capsule of radius 0.5 and height 2 under scale (1, 2, 3) gets radius 1.5 and
    // cylinder 4 - 3 = 1; the clamp covers heights shorter than the two caps.
    return {r, std::max(0.0f, height * along - 2 * r), axis};
}

namespace {
// Colliders and bodies bring the physics module in on first use, so a scene with them simulates even
// when the program did not install it explicitly.
PhysicsWorld& world() {
    return PhysicsWorld::findOrInstall();
}
} // namespace

void Collider::setIsTrigger(bool trigger) {
    if (isTrigger_ != trigger) {
        isTrigger_ = trigger;
        shapeChanged();
    }
}

void Collider::setCenter(const Vector3& center) {
    center_ = center;
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (body_) {
        return PhysicsWorld::attachedRigidbody(*this);
    }
    // Out of the world: the body it would join.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        // A disabled Rigidbody is passed over and the search goes on to the parent.
        if (Rigidbody* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->enabled()) {
            return rb;
        }
    }
    return nullptr;
}

Bounds Collider::bounds() const {
    PhysicsWorld* w = PhysicsWorld::find();
    if (!w || !body_) {
        return {transform().position(), {}};
    }
    w->syncTransforms();
    return w->bounds(*this);
}

void Collider::onEnable() {
    world().addCollider(*this);
}

void Collider::onDisable() {
    // Uses find() rather than world(), so that leaving does not install the module.
    if (PhysicsWorld* w = PhysicsWorld::find()) {
        w->removeCollider(*this);
    }
}

void Collider::shapeChanged() {
    if (PhysicsWorld* w = PhysicsWorld::find(); w && isActiveAndEnabled()) {
        w->colliderChanged(*this);
    }
}

} // namespace engine
