/*
 * Forwards each static call to the PhysicsWorld that PhysicsWorld::find() returns at that moment.
 * The world is looked up anew on every call and no state is kept here. When there is none, the
 * helper logs the name of the call and the caller falls back to a neutral answer, so game code
 * needs no check of its own.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// May return null, so each caller must test the result. The error is logged on every failed call,
// not once.
PhysicsWorld* world(const char* what) {
    PhysicsWorld* w = PhysicsWorld::find();
    if (!w) {
        Log::error("Physics::{}: the physics module is not installed", what);
    }
    return w;
}

} // namespace

std::optional<RaycastHit> Physics::raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           LayerMask mask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world("raycast");
    return w ? w->raycast(origin, direction, maxDistance, mask, triggers) : std::nullopt;
}

std::optional<RaycastHit> Physics::sphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                              float maxDistance, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world("sphereCast");
    return w ? w->sphereCast(origin, radius, direction, maxDistance, mask, triggers) : std::nullopt;
}

std::vector<Collider*> Physics::overlapSphere(const Vector3& center, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world("overlapSphere");
    return w ? w->overlapSphere(center, radius, mask, triggers) : std::vector<Collider*>{};
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* w = world("ignoreLayerCollision")) {
        w->ignoreLayerCollision(a, b, ignore);
    }
}

bool Physics::getIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* w = world("getIgnoreLayerCollision");
    return w && w->layerCollisionIgnored(a, b);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = world("queriesHitTriggers");
    // Without a world the answer is true, which matches the documented default rather than the
    // false that a plain null check would give.
    return !w || w->queriesHitTriggers();
}

void Physics::setQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = world("setQueriesHitTriggers")) {
        w->setQueriesHitTriggers(hit);
    }
}

Vector3 Physics::gravity() {
    PhysicsWorld* w = world("gravity");
    // The fallback is ordinary downward gravity, not zero, so code that computes with it still
    // gets a usable vector.
    return w ? w->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::setGravity(const Vector3& g) {
    if (PhysicsWorld* w = world("setGravity")) {
        w->setGravity(g);
    }
}

void Physics::syncTransforms() {
    if (PhysicsWorld* w = world("syncTransforms")) {
        w->syncTransforms();
    }
}

} // namespace engine
