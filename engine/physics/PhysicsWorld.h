#pragma once
// The physics module's engine service: owns the simulation world, keeps it in step with the
// components, runs one simulation step per engine fixed step ("physics" system) and delivers the
// trigger and collision callbacks after it ("contacts" system). Game code uses the Physics static
// view and the components; this class is for the engine, tests and benchmarks.

#include "engine/math/Vector3.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace engine {

class CharacterController;
class Collider;
class Engine;
class Rigidbody;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Adds the service and its systems to the engine; returns the existing one when already there.
    static PhysicsWorld& install(Engine& engine);
    // The current engine's world, or null when the module is not installed.
    static PhysicsWorld* find();
    // The current engine's world, installed on first use (colliders and bodies bring the module in).
    static PhysicsWorld& findOrInstall();

    // One simulation step of `seconds` (the fixed step): game-side transform changes pushed in,
    // exactly one internal step, dynamic bodies' poses written back, contacts gathered.
    void simulate(float seconds);
    // Delivers the contacts gathered by the last simulate(): trigger callbacks, then collisions.
    void dispatchContacts();
    // Pushes transforms that game code changed, and rebuilds changed bodies.
    void syncTransforms();

    // Layers ----------------------------------------------------------------------------------
    // Layers 0..31; others are refused with an error. Resets contact state of the affected pairs.
    void ignoreLayerCollision(int a, int b, bool ignore);
    bool layerCollisionIgnored(int a, int b) const;
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void setQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
    // Units per second squared; default (0, -9.81, 0).
    Vector3 gravity() const;
    void setGravity(const Vector3& g);

    // Queries (see Physics.h) -------------------------------------------------------------------
    std::optional<RaycastHit> raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                      LayerMask mask, QueryTriggerInteraction triggers);
    std::optional<RaycastHit> sphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                         float maxDistance, LayerMask mask, QueryTriggerInteraction triggers);
    std::vector<Collider*> overlapSphere(const Vector3& center, float radius, LayerMask mask,
                                         QueryTriggerInteraction triggers);

    // Number of colliders in the world.
    int colliderCount() const;
    // The underlying world, for benchmarks against the raw library and for code that adds its own
    // Bullet parts (vehicles).
    btDiscreteDynamicsWorld& bulletWorld();
    // The Bullet body behind `rb` while it is in the world, else null. It is replaced whenever the body
    // is rebuilt (kinematic switch, mass, colliders added, removed or reparented below it): compare
    // bodyGeneration() to know when to look again.
    btRigidBody* bulletBody(const Rigidbody& rb) const;
    // Grows whenever any Rigidbody's Bullet body is created or taken out of the world.
    std::uint64_t bodyGeneration() const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    struct Impl;

    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addRigidbody(Rigidbody& rb);
    void removeRigidbody(Rigidbody& rb);
    void rigidbodyChanged(Rigidbody& rb);
    // Rigidbody state while in the world.
    Vector3 velocity(const Rigidbody& rb) const;
    void setVelocity(Rigidbody& rb, const Vector3& v);
    Vector3 angularVelocity(const Rigidbody& rb) const;
    void setAngularVelocity(Rigidbody& rb, const Vector3& w);
    void addForce(Rigidbody& rb, const Vector3& force, int mode, bool torque);
    void wakeUp(Rigidbody& rb);
    bool isSleeping(const Rigidbody& rb) const;
    std::uint8_t moveCharacter(CharacterController& cc, const Vector3& delta);
    Bounds bounds(const Collider& c) const;
    // The Rigidbody a collider in the world moves with (its object's or an ancestor's), or null.
    static Rigidbody* attachedRigidbody(const Collider& c);

    std::unique_ptr<Impl> impl_;
    bool queriesHitTriggers_ = true;
};

} // namespace engine
