#pragma once
// The character mover: an upright capsule moved only by move() and simpleMove(), sliding along what it
// meets and climbing steps up to stepOffset. It is a collider for queries and is the moving side for
// triggers (it needs no Rigidbody); it produces no collision callbacks, only controller hits
// (onControllerColliderHit on its own object, during the move call). Writing its transform's
// position teleports it.

#include "engine/physics/Collider.h"

#include <cstdint>

namespace engine {

// Bits returned by move(): which sides of the capsule touched something during the call.
struct CollisionFlags {
    static constexpr std::uint8_t None = 0;
    static constexpr std::uint8_t Sides = 1 << 0;
    static constexpr std::uint8_t Above = 1 << 1;
    static constexpr std::uint8_t Below = 1 << 2;
};

class CharacterController final : public Collider {
public:
    float height() const { return height_; }
    void setHeight(float height);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float slopeLimit() const { return slopeLimit_; }
    void setSlopeLimit(float degrees) { slopeLimit_ = degrees; }
    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float offset) { stepOffset_ = offset; }
    float skinWidth() const { return skinWidth_; }
    void setSkinWidth(float width) { skinWidth_ = width; }

    // Moves by `delta` world units now (no gravity). Returns CollisionFlags bits. On a disabled mover
    // or an inactive object it logs an error and does nothing.
    std::uint8_t move(const Vector3& delta);
    // Walks at `velocity` units per second over this frame's deltaTime (y ignored), with gravity
    // accumulated across calls. Returns isGrounded(). Moves nothing at time scale 0.
    bool simpleMove(const Vector3& velocity);
    // The last move touched something below.
    bool isGrounded() const { return (lastFlags_ & CollisionFlags::Below) != 0; }
    std::uint8_t collisionFlags() const { return lastFlags_; }
    // Velocity of the last move, in units per second (zero when deltaTime was 0).
    Vector3 velocity() const { return velocity_; }

    ColliderShape shape() const override;

    template <class D>
    static void describe(D& d) {
        // Sizes are in local units, scaled with the object.
        d.field("center", &CharacterController::center_, unit("local units"));
        // The full height, at least 2 * radius.
        d.field("height", &CharacterController::height_, atLeast(0).in("local units"));
        d.field("radius", &CharacterController::radius_, above(0).in("local units"));
        // Steeper surfaces are walls.
        d.field("slopeLimit", &CharacterController::slopeLimit_, between(0, 90).in("degrees"));
        d.field("stepOffset", &CharacterController::stepOffset_, atLeast(0).in("local units"));
        // Surfaces this close count as touched for the collision flags.
        d.field("skinWidth", &CharacterController::skinWidth_, atLeast(0).in("local units"));
    }

private:
    friend class PhysicsWorld;
    float height_ = 2;
    float radius_ = 0.5f;
    float slopeLimit_ = 45;
    float stepOffset_ = 0.3f;
    float skinWidth_ = 0.08f;
    std::uint8_t lastFlags_ = CollisionFlags::None;
    // Fall speed built up by simpleMove, units per second (negative is down).
    float fallSpeed_ = 0;
    Vector3 velocity_;
};

} // namespace engine
