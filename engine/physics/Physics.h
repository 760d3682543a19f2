#pragma once
// Static view of the physics module for game code: queries, layer pairs and global settings, on the
// current engine's PhysicsWorld. Without one (module not installed) every call logs an error and
// returns the empty answer. Queries see transform changes made earlier in the frame.

#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

#include <limits>
#include <optional>
#include <vector>

namespace engine {

class Collider;

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest hit along the ray, if any. `direction` need not be unit length (zero: no hit);
    // `maxDistance` in world units (infinity: unbounded). Colliders that contain the origin are not
    // hit. The default mask skips the ignore-raycast layer (2).
    static std::optional<RaycastHit>
    raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
            LayerMask mask = LayerMask::DefaultRaycastLayers,
            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A ray of the given thickness (radius > 0). Colliders already touching the sphere at the origin
    // are not reported.
    static std::optional<RaycastHit>
    sphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance = Infinity,
               LayerMask mask = LayerMask::DefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider touching or inside the sphere, in creation order. The default mask is every layer.
    static std::vector<Collider*>
    overlapSphere(const Vector3& center, float radius, LayerMask mask = LayerMask::Everything,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Stops (or restores) contacts and trigger overlaps between two layers (0..31). Queries are not
    // affected.
    static void ignoreLayerCollision(int a, int b, bool ignore = true);
    static bool getIgnoreLayerCollision(int a, int b);
    // Whether queries with QueryTriggerInteraction::UseGlobal report triggers (default true).
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);
    static Vector3 gravity();
    static void setGravity(const Vector3& g);
    // Pushes transform changes into the world now (queries and steps do this themselves).
    static void syncTransforms();
};

} // namespace engine
