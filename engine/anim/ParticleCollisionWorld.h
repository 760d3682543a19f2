#pragma once
// What particles collide with. The physics module implements it over its world; tests use a fake.

#include "engine/math/Vector3.h"

#include <optional>

namespace engine {

class GameObject;

struct ParticleHit {
    Vector3 point;  // world position of the first hit along the segment
    Vector3 normal; // unit surface normal there
    // The object hit. Valid only during the call that returned it.
    GameObject* object = nullptr;
};

class ParticleCollisionWorld {
public:
    virtual ~ParticleCollisionWorld() = default;
    // The first hit on the segment from `from` to `to` (world metres) among objects whose layer is in
    // `layerMask` (bit n = layer n); nothing when the segment is clear.
    virtual std::optional<ParticleHit> segmentTest(const Vector3& from, const Vector3& to, int layerMask) = 0;
};

} // namespace engine
