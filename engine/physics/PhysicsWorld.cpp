/*
 * Runs the physics step and keeps the records of colliders and rigidbodies that the simulation is
 * built from. Installing adds two systems to the engine: one syncs, steps, writes poses back and
 * gathers contacts, and the other delivers those contacts. When a component is added, removed or
 * changed, its record is updated first, then the ids of the affected records are collected and
 * rebuilt together. Calls on a Rigidbody go through its `body_` pointer, which is null while it
 * has no body in the world.
 */
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// Pairing ------------------------------------------------------------------------------------------

bool PhysicsWorld::Impl::shouldPair(const PhysicsBody& a, const PhysicsBody& b) const {
    // A trigger that moves with a rigidbody shares that pointer with the body's solid colliders,
    // so the two do not report each other.
    if (a.object == b.object || (a.rigidbody && a.rigidbody == b.rigidbody)) {
        return false;
    }
    if (!layersMeet(a.layer, b.layer)) {
        return false;
    }
    // One moving side is enough here, and a trigger attached to a rigidbody counts as moving; two
    // triggers without one are not paired.
    if (a.trigger() || b.trigger()) {
        return a.mover() || b.mover();
    }
    // Kinematic bodies get no contacts with static or other kinematic ones, as neither side could
    // be pushed.
    return a.kind == PhysicsBody::Kind::Dynamic || b.kind == PhysicsBody::Kind::Dynamic;
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here because deleting the unique_ptr's Impl needs the complete type, which the public
// header only declares.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::install(Engine& engine) {
    // Returning early also keeps the two systems from being added twice.
    if (PhysicsWorld* existing = engine.service<PhysicsWorld>()) {
        return *existing;
    }
    PhysicsWorld& w = engine.setService(std::make_unique<PhysicsWorld>());
    Engine* owner = &engine;
    // The service is looked up on every run instead of being captured, so the system does nothing
    // if the engine no longer has it.
    engine.addSystem(SystemPhase::Physics, SystemRank::Physics, "physics", [owner] {
        if (PhysicsWorld* world = owner->service<PhysicsWorld>()) {
            world->simulate(owner->clock().fixedDeltaTime());
        }
    });
    engine.addSystem(SystemPhase::Contacts, SystemRank::Contacts, "contacts", [owner] {
        if (PhysicsWorld* world = owner->service<PhysicsWorld>()) {
            world->dispatchContacts();
        }
    });
    return w;
}

PhysicsWorld* PhysicsWorld::find() {
    Engine* engine = Engine::currentOrNull();
    return engine ? engine->service<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::findOrInstall() {
    if (PhysicsWorld* w = find()) {
        return *w;
    }
    return install(Engine::current());
}

void PhysicsWorld::simulate(float seconds) {
    if (seconds <= 0) {
        return;
    }
    // A new step length makes every body take its settings again; the tolerance ignores rounding
    // noise, while a change from 0.02 to 0.01 passes it.
    if (std::fabs(seconds - impl_->stepSeconds) > 1e-7f) {
        impl_->stepSeconds = seconds;
        for (auto& [id, record] : impl_->records) {
            for (auto& body : record.bodies) {
                impl_->applySettings(*body);
            }
        }
    }
    // Comes first so that the step and the remembered velocities belong to bodies that already
    // match the game's transforms.
    impl_->sync();
    // Has to happen before the step, because the solver overwrites the velocities that new
    // contacts need for their relative velocity.
    impl_->rememberVelocities();
    // The engine accumulates time itself: exactly one internal step of exactly `seconds`.
    impl_->world.stepSimulation(seconds, 0, seconds);
    impl_->writeBack();
    impl_->gather();
}

void PhysicsWorld::syncTransforms() {
    impl_->sync();
}

// Layers and settings ------------------------------------------------------------------------------

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::error("ignoreLayerCollision: layers are 0..31, got {} and {}", a, b);
        return;
    }
    // Sets or clears bit y in row x. It is called both ways round because layersMeet reads a
    // single row: ignoring 3 and 5 sets bit 5 in row 3 and bit 3 in row 5.
    auto set = [&](int x, int y) {
        auto& row = impl_->ignored[static_cast<std::size_t>(x)];
        row = ignore ? (row | (1u << y)) : (row & ~(1u << y));
    };
    set(a, b);
    set(b, a);
    // Re-adding the bodies of both layers drops their cached pairs, so the next step sees the rule.
    for (auto& [id, record] : impl_->records) {
        for (auto& body : record.bodies) {
            if (body->inWorld && (body->layer == a || body->layer == b)) {
                impl_->removeFromWorld(*body);
                impl_->addToWorld(*body);
            }
        }
    }
}

bool PhysicsWorld::layerCollisionIgnored(int a, int b) const {
    // Keeps the array index and the shift in layersMeet within range; unknown layers count as not
    // ignored.
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return false;
    }
    return !impl_->layersMeet(a, b);
}

Vector3 PhysicsWorld::gravity() const {
    return fromBt(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(const Vector3& g) {
    impl_->world.setGravity(bt(g));
    // Gravity is also among each body's own settings, so existing bodies need it applied again.
    for (auto& [id, record] : impl_->records) {
        for (auto& body : record.bodies) {
            impl_->applySettings(*body);
        }
    }
}

int PhysicsWorld::colliderCount() const {
    int n = 0;
    for (const auto& [id, record] : impl_->records) {
        n += static_cast<int>(record.colliders.size());
    }
    return n;
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    return impl_->world;
}

btRigidBody* PhysicsWorld::bulletBody(const Rigidbody& rb) const {
    return rb.body_ ? rb.body_->rigid() : nullptr;
}

std::uint64_t PhysicsWorld::bodyGeneration() const {
    return impl_->bodyGeneration;
}

// Registration -------------------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    Impl::Record& r = impl_->records[c.gameObject().instanceId()];
    r.object = &c.gameObject();
    // Adding the same collider twice leaves one entry, though the rebuild still runs.
    if (std::find(r.colliders.begin(), r.colliders.end(), &c) == r.colliders.end()) {
        r.colliders.push_back(&c);
    }
    std::vector<std::int64_t> ids;
    impl_->affectedByColliders(c.gameObject(), ids);
    impl_->rebuild(std::move(ids));
}

void PhysicsWorld::removeCollider(Collider& c) {
    // Done before the record lookup, so contacts naming this collider are dropped even if it has
    // no record.
    impl_->forgetPairs(c);
    auto it = impl_->records.find(c.gameObject().instanceId());
    if (it == impl_->records.end()) {
        return;
    }
    auto& list = it->second.colliders;
    // The collider must be off the list before the rebuild, which would otherwise build it in
    // again.
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    std::vector<std::int64_t> ids;
    impl_->affectedByColliders(c.gameObject(), ids);
    impl_->rebuild(std::move(ids));
    c.body_ = nullptr;
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (impl_->records.contains(c.gameObject().instanceId())) {
        std::vector<std::int64_t> ids;
        impl_->affectedByColliders(c.gameObject(), ids);
        impl_->rebuild(std::move(ids));
    }
}

void PhysicsWorld::addRigidbody(Rigidbody& rb) {
    Impl::Record& r = impl_->records[rb.gameObject().instanceId()];
    r.object = &rb.gameObject();
    r.rigidbody = &rb;
    // The solid colliders below now join this body, and leave the one above, if any.
    std::vector<std::int64_t> ids;
    impl_->affectedByReparent(rb.gameObject(), nullptr, ids);
    // The search starts at the parent because this object's record already has its rigidbody set
    // and would be found as its own owner.
    if (const Impl::Record* above = impl_->ownerOf(rb.transform().parent())) {
        ids.push_back(above->object->instanceId());
    }
    impl_->rebuild(std::move(ids));
}

void PhysicsWorld::removeRigidbody(Rigidbody& rb) {
    auto it = impl_->records.find(rb.gameObject().instanceId());
    // A rigidbody that is not the one registered for its object must not tear down the other's
    // body.
    if (it == impl_->records.end() || it->second.rigidbody != &rb) {
        return;
    }
    impl_->clearBodies(it->second);
    // Has to be null before the affected records are gathered, or the search for the body above
    // would stop at this one.
    it->second.rigidbody = nullptr;
    // The colliders below fall back to the body above, or stand alone.
    std::vector<std::int64_t> ids;
    impl_->affectedByReparent(rb.gameObject(), nullptr, ids);
    impl_->rebuild(std::move(ids));
    rb.body_ = nullptr;
}

void PhysicsWorld::rigidbodyChanged(Rigidbody& rb) {
    if (!rb.body_) {
        return;
    }
    const bool kinematic = rb.body_->kind == PhysicsBody::Kind::Kinematic;
    btRigidBody* b = rb.body_->rigid();
    // Inverse mass times the wanted mass is the test for a changed mass: with a stored inverse of
    // 0.5, mass 2 gives 1 and keeps the body, while mass 4 gives 2 and rebuilds it.
    if (kinematic != rb.isKinematic() || (!kinematic && b->getInvMass() * rb.mass() != 1.0f)) {
        impl_->rebuild(rb.gameObject().instanceId());
        return;
    }
    impl_->applySettings(*rb.body_);
}

Vector3 PhysicsWorld::velocity(const Rigidbody& rb) const {
    // In the world Bullet holds the current value; the stored field answers only while there is no
    // body.
    return rb.body_ ? fromBt(rb.body_->rigid()->getLinearVelocity()) : rb.velocity_;
}

void PhysicsWorld::setVelocity(Rigidbody& rb, const Vector3& v) {
    rb.velocity_ = v;
    // A kinematic body keeps the value in the field alone, as its Bullet velocity comes from how
    // its transform moves.
    if (rb.body_ && rb.body_->kind == PhysicsBody::Kind::Dynamic) {
        rb.body_->rigid()->setLinearVelocity(bt(v));
        rb.body_->rigid()->activate(true);
    }
}

Vector3 PhysicsWorld::angularVelocity(const Rigidbody& rb) const {
    return rb.body_ ? fromBt(rb.body_->rigid()->getAngularVelocity()) : rb.angularVelocity_;
}

void PhysicsWorld::setAngularVelocity(Rigidbody& rb, const Vector3& w) {
    rb.angularVelocity_ = w;
    if (rb.body_ && rb.body_->kind == PhysicsBody::Kind::Dynamic) {
        rb.body_->rigid()->setAngularVelocity(bt(w));
        rb.body_->rigid()->activate(true);
    }
}

// Applies a force, or a torque about the centre of mass, to a dynamic body; other kinds ignore the
// call. Forces build up until the next step uses them, while impulses and velocity changes act on
// the velocity at once.
void PhysicsWorld::addForce(Rigidbody& rb, const Vector3& force, int mode, bool torque) {
    if (!rb.body_ || rb.body_->kind != PhysicsBody::Kind::Dynamic) {
        return;
    }
    btRigidBody& b = *rb.body_->rigid();
    const btVector3 f = bt(force);
    // A sleeping body would not be moved by the force, so it is woken first.
    b.activate(true);
    switch (static_cast<ForceMode>(mode)) {
    case ForceMode::Force:
        torque ? b.applyTorque(f) : b.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        if (torque) {
            // Torque is inertia times angular acceleration, and Bullet keeps the inverse tensor,
            // so it is inverted back. The linear case below uses mass: acceleration 3 on mass 2
            // needs force 6.
            b.applyTorque(b.getInvInertiaTensorWorld().inverse() * f);
        } else {
            b.applyCentralForce(f * rb.mass());
        }
        break;
    case ForceMode::Impulse:
        torque ? b.applyTorqueImpulse(f) : b.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        if (torque) {
            // Setting a velocity directly bypasses Bullet's axis factors, so they are multiplied
            // in here; an axis with factor 0 gains nothing.
            b.setAngularVelocity(b.getAngularVelocity() + f * b.getAngularFactor());
        } else {
            b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor());
        }
        break;
    }
}

void PhysicsWorld::wakeUp(Rigidbody& rb) {
    if (rb.body_) {
        rb.body_->object3d->activate(true);
    }
}

bool PhysicsWorld::isSleeping(const Rigidbody& rb) const {
    // Kinematic bodies and those outside the world are reported as awake.
    return rb.body_ && rb.body_->kind == PhysicsBody::Kind::Dynamic && !rb.body_->object3d->isActive();
}

Rigidbody* PhysicsWorld::attachedRigidbody(const Collider& c) {
    return c.body_ ? c.body_->rigidbody : nullptr;
}

Bounds PhysicsWorld::bounds(const Collider& c) const {
    PhysicsBody* body = c.body_;
    if (!body) {
        // Without a body there is no shape to measure, so the result is a box of zero size at the
        // object's position.
        return {c.transform().position(), {}};
    }
    btVector3 lo;
    btVector3 hi;
    const btTransform& pose = body->object3d->getWorldTransform();
    if (auto* compound = dynamic_cast<btCompoundShape*>(body->shape.get())) {
        // The collider's own child is measured, since the whole compound's box would take in its
        // neighbours too.
        const int i = c.childIndex_;
        compound->getChildShape(i)->getAabb(pose * compound->getChildTransform(i), lo, hi);
    } else {
        body->shape->getAabb(pose, lo, hi);
    }
    // Turns the corners into a centre and half sizes: from 1 to 5 on an axis gives centre 3 and
    // half size 2.
    return {fromBt((lo + hi) * 0.5f), fromBt((hi - lo) * 0.5f)};
}

} // namespace engine
