#pragma once
// A sphere centred on `center`. Scene data: "radius" (float, local units, > 0; scaled by the largest
// axis of the object's scale).

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    // <= 0 is refused with an error.
    void setRadius(float radius);
    ColliderShape shape() const override;

    template <class D>
    static void describe(D& d) {
        Collider::describe(d);
        d.field("radius", &SphereCollider::radius_);
    }

private:
    float radius_ = 0.5f;
};

} // namespace engine
