/*
 * Keeps the body's settings and last assigned velocities on the component and passes them to the
 * physics world while a body exists there. Setters check and store first, then notify the world
 * through changed(). Enabling registers the component, bringing the world in if needed; the other
 * calls only look the world up. Forces, torques and wake-ups are not stored, so without a body
 * they have no effect.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace engine {

namespace {
// Colliders and bodies bring the physics module in on first use, so a scene with them simulates even
// when the program did not install it explicitly.
PhysicsWorld& world() {
    return PhysicsWorld::findOrInstall();
}
} // namespace

void Rigidbody::setMass(float kg) {
    // The negated comparison also refuses NaN, for which kg > 0 is false; isfinite then catches
    // infinity.
    if (!(kg > 0) || !std::isfinite(kg)) {
        Log::error("Rigidbody on {}: mass must be positive and finite, got {}", gameObject().path(), kg);
        return;
    }
    mass_ = kg;
    changed();
}

void Rigidbody::setDrag(float drag) {
    // Written as a negation so that NaN is refused along with negative values; 0 passes.
    if (!(drag >= 0)) {
        Log::error("Rigidbody on {}: drag must not be negative, got {}", gameObject().path(), drag);
        return;
    }
    drag_ = drag;
    changed();
}

void Rigidbody::setAngularDrag(float drag) {
    if (!(drag >= 0)) {
        Log::error("Rigidbody on {}: angular drag must not be negative, got {}", gameObject().path(), drag);
        return;
    }
    angularDrag_ = drag;
    changed();
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    changed();
}

void Rigidbody::setIsKinematic(bool kinematic) {
    // Setting the value it already has does not notify the world.
    if (isKinematic_ != kinematic) {
        isKinematic_ = kinematic;
        changed();
    }
}

void Rigidbody::setConstraints(int bits) {
    // Bits outside FreezeAll are dropped: 3 is stored as 2, which is FreezePositionX.
    constraints_ = bits & RigidbodyConstraints::FreezeAll;
    changed();
}

Vector3 Rigidbody::velocity() const {
    PhysicsWorld* w = PhysicsWorld::find();
    // While a body exists the world's value is the current one; velocity_ answers only without a
    // world or body.
    return w && body_ ? w->velocity(*this) : velocity_;
}

void Rigidbody::setVelocity(const Vector3& v) {
    velocity_ = v;
    if (PhysicsWorld* w = PhysicsWorld::find(); w && body_) {
        w->setVelocity(*this, v);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    PhysicsWorld* w = PhysicsWorld::find();
    return w && body_ ? w->angularVelocity(*this) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vector3& v) {
    angularVelocity_ = v;
    if (PhysicsWorld* w = PhysicsWorld::find(); w && body_) {
        w->setAngularVelocity(*this, v);
    }
}

void Rigidbody::addForce(const Vector3& force, ForceMode mode) {
    if (PhysicsWorld* w = PhysicsWorld::find(); w && body_) {
        // The last argument separates a linear force (false) from a torque (true).
        w->addForce(*this, force, static_cast<int>(mode), false);
    }
}

void Rigidbody::addTorque(const Vector3& torque, ForceMode mode) {
    if (PhysicsWorld* w = PhysicsWorld::find(); w && body_) {
        w->addForce(*this, torque, static_cast<int>(mode), true);
    }
}

void Rigidbody::wakeUp() {
    if (PhysicsWorld* w = PhysicsWorld::find(); w && body_) {
        w->wakeUp(*this);
    }
}

bool Rigidbody::isSleeping() const {
    PhysicsWorld* w = PhysicsWorld::find();
    return w && body_ && w->isSleeping(*this);
}

void Rigidbody::onEnable() {
    world().addRigidbody(*this);
}

void Rigidbody::onDisable() {
    // Uses find() rather than world(), so that disabling cannot install a physics world.
    if (PhysicsWorld* w = PhysicsWorld::find()) {
        w->removeRigidbody(*this);
    }
}

void Rigidbody::changed() {
    if (PhysicsWorld* w = PhysicsWorld::find(); w && body_) {
        w->rigidbodyChanged(*this);
    }
}

} // namespace engine
