#pragma once
// The Bullet side of a car or bike: a btRaycastVehicle whose chassis is the Bullet body behind the
// vehicle object's Rigidbody. Not a component; CarController and BikeController own one each.
//
// The physics module rebuilds a body when it changes (kinematic switch, mass, colliders), so the
// chassis asks for the body again whenever the physics world reports a rebuild, and never touches a
// body that is no longer there. Wheel rays ignore the vehicle's own body,
// trigger volumes and character movers.

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/vehicles/VehicleWheel.h"

#include <cstdint>
#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;
class btRaycastVehicle;
class btRigidBody;
class btVehicleRaycaster;

namespace engine {

class GameObject;
class Rigidbody;
class Transform;

class VehicleChassis {
public:
    VehicleChassis();
    ~VehicleChassis();
    VehicleChassis(const VehicleChassis&) = delete;
    VehicleChassis& operator=(const VehicleChassis&) = delete;

    // Before each step (from fixedUpdate): finds the body of `rb` and (re)builds the vehicle when the
    // body or the wheels changed. False while there is no dynamic body (kinematic, inactive, no
    // collider); the vehicle is then dropped.
    bool prepare(Rigidbody& rb, const std::vector<VehicleWheel>& wheels, float rollInfluence);
    // Inside the step: the vehicle while its chassis body is still the Rigidbody's, else null.
    btRaycastVehicle* live(btDiscreteDynamicsWorld& world);
    btRaycastVehicle* vehicle() const { return vehicle_.get(); }
    btRigidBody* body() const { return body_; }
    void release();

    int wheelCount() const;
    // World pose of wheel `i` after the last step: centre, steering and spin (degrees).
    bool wheelPose(int i, Vector3& centre, float& steerDegrees, float& spinDegrees) const;
    bool wheelInContact(int i) const;
    // Suspension compression of wheel `i`, metres (0 at rest length, more when pushed up).
    float wheelCompression(int i) const;

    // The wheels' visual objects under `vehicle` by their paths (null where none is named); a path
    // that names no child is logged as an error of `owner`.
    static std::vector<Ref<Transform>>
    findVisuals(const GameObject& vehicle, const std::vector<VehicleWheel>& wheels, const char* owner);
    // Moves each visual to its wheel's pose; `rotation` is the vehicle's.
    void placeVisuals(const std::vector<Ref<Transform>>& visuals, const Quaternion& rotation) const;

private:
    void build(Rigidbody& rb, btRigidBody& body, const std::vector<VehicleWheel>& wheels, float rollInfluence,
               btDiscreteDynamicsWorld& world);

    btRigidBody* body_ = nullptr;
    Ref<Rigidbody> rigidbody_;
    float builtMass_ = 0;
    std::uint64_t generation_ = 0;
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::vector<VehicleWheel> wheels_;
    float rollInfluence_ = -1;
};

} // namespace engine
