#pragma once
// Base of every collider kind. A collider takes part in physics while it is enabled and its object is
// active in hierarchy; leaving (disable, deactivate, destroy) ends its contacts without exit
// callbacks. Fields changed at run time through the setters take effect at the next step or query.

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Bounds.h"

#include <vector>

namespace engine {

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct PhysicsBody;
} // namespace detail

// What a collider's shape is made of, in the object's local units (the world applies lossyScale).
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vector3 center;
    // Box: full size per axis.
    Vector3 size{1, 1, 1};
    float radius = 0.5f;
    // Capsule: full height, caps included; never less than 2 * radius.
    float height = 2;
    // Capsule axis: 0 = x, 1 = y, 2 = z.
    int direction = 1;
    const std::vector<Vector3>* vertices = nullptr;
    const std::vector<int>* indices = nullptr;

    // A sphere's or capsule's size under a scale (its magnitude per axis): the radius grows with the
    // largest scale across the axis, the length with the scale along it. Collision shapes and
    // navigation obstacles both take it from here, so they cannot disagree.
    struct Round {
        float radius = 0;
        // Between the centres of the caps; 0 for a sphere.
        float cylinder = 0;
        int axis = 1;
    };
    Round scaledRound(const Vector3& absScale) const;
};

class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    Vector3 center() const { return center_; }
    void setCenter(const Vector3& center);

    // The body this collider moves with: the Rigidbody on its object or, failing that, the nearest
    // ancestor's; null for a static collider or a character mover.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider; at the object's position with zero size while the
    // collider is not in the world.
    Bounds bounds() const;
    // True while the collider is part of the simulation.
    bool inWorld() const { return body_ != nullptr; }

    virtual ColliderShape shape() const = 0;

    template <class D>
    static void describe(D& d) {
        d.field("isTrigger", &Collider::isTrigger_);
        // Scaled with the object.
        d.field("center", &Collider::center_, unit("local units"));
    }

protected:
    void onEnable() override;
    void onDisable() override;
    // Tells the world the shape changed.
    void shapeChanged();

    bool isTrigger_ = false;
    Vector3 center_;

private:
    friend class PhysicsWorld;
    detail::PhysicsBody* body_ = nullptr;
    int childIndex_ = 0;
};

} // namespace engine
