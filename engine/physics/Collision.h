#pragma once
// What the collision and controller-hit callbacks receive. The pointers are valid during the callback
// only: keep a Ref<T> to hold on to any of them.

#include "engine/math/Vector3.h"

#include <vector>

namespace engine {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;
    // Points from the other collider towards the receiving side.
    Vector3 normal;
    // Negative while the shapes interpenetrate, in world units.
    float separation = 0;
};

struct Collision {
    // The other side: its collider, its body (null for a static collider), its object.
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    // Velocity of the other side relative to the receiver, in units per second.
    Vector3 relativeVelocity;
    // Empty on exit.
    std::vector<ContactPoint> contacts;
};

struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Vector3 point;
    Vector3 normal;
    // Direction and length of the move call that ended in the hit.
    Vector3 moveDirection;
    float moveLength = 0;
};

} // namespace engine
