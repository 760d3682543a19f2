#pragma once
// Results of the physics queries. The pointers are valid until objects are next destroyed (the end of
// the current phase): keep a Ref<T> to hold on to them.

#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query reports trigger colliders: as Physics::queriesHitTriggers says, never or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point;
    // Surface normal at the point, unit length.
    Vector3 normal;
    // From the query's origin along its direction, in world units.
    float distance = 0;
    Collider* collider = nullptr;
    // The hit collider's body, or null for a static collider.
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
};

} // namespace engine
