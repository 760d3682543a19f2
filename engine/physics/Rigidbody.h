#pragma once
// A body moved by the simulation (or, kinematic, by game code only). Its shape is a compound of the
// non-trigger colliders on its own object and on descendants up to the next object with a body of its
// own, each at its object's place and scale; trigger colliders there follow it and report it as their
// body. Adding, removing, disabling or reparenting such a collider, or deactivating its object,
// rebuilds the compound. Velocities are in units per second (angular: radians per second), forces in
// newtons.

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

class PhysicsWorld;

namespace detail {
struct PhysicsBody;
} // namespace detail

enum class ForceMode {
    // Continuous, mass-dependent (N); applied over the next fixed step.
    Force,
    // Continuous, ignores mass (units/s^2).
    Acceleration,
    // Instant, mass-dependent (N*s).
    Impulse,
    // Instant change of velocity (units/s).
    VelocityChange,
};

// Bits of Rigidbody::constraints: axes on which the body does not move or turn.
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 1 << 1;
    static constexpr int FreezePositionY = 1 << 2;
    static constexpr int FreezePositionZ = 1 << 3;
    static constexpr int FreezeRotationX = 1 << 4;
    static constexpr int FreezeRotationY = 1 << 5;
    static constexpr int FreezeRotationZ = 1 << 6;
    static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

class Rigidbody final : public Component {
public:
    float mass() const { return mass_; }
    // Values <= 0 or not finite are refused with an error.
    void setMass(float kg);
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    int constraints() const { return constraints_; }
    void setConstraints(int bits);

    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void setAngularVelocity(const Vector3& w);
    // Ignored on a kinematic body.
    void addForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Wakes a sleeping body.
    void wakeUp();
    bool isSleeping() const;

    template <class D>
    static void describe(D& d) {
        d.field("mass", &Rigidbody::mass_, above(0).in("kg"));
        d.field("drag", &Rigidbody::drag_, atLeast(0).in("1/s"));
        d.field("angularDrag", &Rigidbody::angularDrag_, atLeast(0).in("1/s"));
        d.field("useGravity", &Rigidbody::useGravity_);
        d.field("isKinematic", &Rigidbody::isKinematic_);
        d.field("constraints", &Rigidbody::constraints_, unit("RigidbodyConstraints bits"));
    }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    void changed();

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = RigidbodyConstraints::None;
    // Kept here while the body is out of the world, so a rebuild or re-activation keeps them.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    detail::PhysicsBody* body_ = nullptr;
};

} // namespace engine
