/*
 * Checks a mover's requests before they reach the physics world and adds gravity for walking.
 * simpleMove() turns a velocity into this frame's displacement and goes through move(), which
 * hands it to PhysicsWorld::moveCharacter(). fallSpeed_ carries the fall from one simpleMove() to
 * the next; move() itself neither reads nor changes it.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace engine {

void CharacterController::setHeight(float height) {
    if (!(height >= 0)) {
        Log::error("CharacterController on {}: height must not be negative, got {}", gameObject().path(),
                   height);
        return;
    }
    height_ = height;
    shapeChanged();
}

void CharacterController::setRadius(float radius) {
    if (!(radius > 0)) {
        Log::error("CharacterController on {}: radius must be positive, got {}", gameObject().path(), radius);
        return;
    }
    radius_ = radius;
    shapeChanged();
}

std::uint8_t CharacterController::move(const Vector3& delta) {
    if (!isActiveAndEnabled()) {
        Log::error("CharacterController on {}: move called on a {}", gameObject().path(),
                   gameObject().activeInHierarchy() ? "disabled mover" : "mover whose object is inactive");
        return CollisionFlags::None;
    }
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y) || !std::isfinite(delta.z)) {
        Log::error("CharacterController on {}: move by a non-finite delta is ignored", gameObject().path());
        return CollisionFlags::None;
    }
    PhysicsWorld* w = PhysicsWorld::find();
    return w ? w->moveCharacter(*this, delta) : CollisionFlags::None;
}

bool CharacterController::simpleMove(const Vector3& velocity) {
    if (!isActiveAndEnabled()) {
        Log::error("CharacterController on {}: simpleMove called on a {}", gameObject().path(),
                   gameObject().activeInHierarchy() ? "disabled mover" : "mover whose object is inactive");
        return false;
    }
    const float dt = Engine::current().clock().deltaTime();
    // With no time passed, the fall speed stays as it was and the answer comes from the last
    // move's flags.
    if (dt <= 0) {
        return isGrounded();
    }
    PhysicsWorld* w = PhysicsWorld::find();
    // The speed grows before the move: from rest, with gravity -9.81 and a dt of 0.02, it becomes
    // -0.1962, a drop of about 0.0039 units this frame.
    fallSpeed_ += (w ? w->gravity().y : -9.81f) * dt;
    const std::uint8_t flags = move(Vector3(velocity.x * dt, fallSpeed_ * dt, velocity.z * dt));
    // Landing ends the fall; otherwise the speed would build up while standing and be released at
    // the next ledge.
    if ((flags & CollisionFlags::Below) != 0) {
        fallSpeed_ = 0;
    }
    return isGrounded();
}

ColliderShape CharacterController::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center_;
    s.radius = radius_;
    s.height = height_;
    s.direction = 1;
    return s;
}

} // namespace engine
