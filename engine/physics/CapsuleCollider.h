#pragma once
// A capsule centred on `center`. Scene data: "radius" (float, > 0), "height" (float, full height with
// both caps; below 2 * radius it is a sphere), "direction" (int axis: 0 = x, 1 = y, 2 = z).

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    // 0..2; anything else is refused with an error.
    void setDirection(int axis);
    ColliderShape shape() const override;

    template <class D>
    static void describe(D& d) {
        Collider::describe(d);
        d.field("radius", &CapsuleCollider::radius_);
        d.field("height", &CapsuleCollider::height_);
        d.field("direction", &CapsuleCollider::direction_);
    }

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

} // namespace engine
