/*
 * Keeps a Bullet raycast vehicle matched to a Rigidbody and its wheel data, and reads wheel poses,
 * contacts and compression back from it. prepare() comes first: it builds the vehicle when
 * something it depends on has changed, and drops it when the chassis cannot be driven. live() then
 * hands the vehicle out only while the body it was built on is still the Rigidbody's current one,
 * using the physics world's body generation to avoid a lookup each time. The wheel readers answer
 * false or zero while there is no vehicle. Visuals are matched to wheels by index.
 */
#include "engine/vehicles/VehicleChassis.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicles/VehicleRaycaster.h"
#include "engine/vehicles/VehicleWorld.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

btVector3 bt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
btQuaternion bt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}

// The visual's name is left out because the simulated wheel does not use it; changing it alone
// causes no rebuild.
bool sameWheel(const VehicleWheel& a, const VehicleWheel& b) {
    return a.position == b.position && a.radius == b.radius &&
           a.suspensionRestLength == b.suspensionRestLength &&
           a.suspensionStiffness == b.suspensionStiffness && a.suspensionDamping == b.suspensionDamping &&
           a.friction == b.friction && a.steered == b.steered && a.driven == b.driven && a.braked == b.braked;
}

bool sameWheels(const std::vector<VehicleWheel>& a, const std::vector<VehicleWheel>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameWheel);
}

} // namespace

VehicleChassis::VehicleChassis() = default;

VehicleChassis::~VehicleChassis() {
    release();
}

void VehicleChassis::release() {
    // The vehicle goes before the raycaster because it holds a raw pointer to it. The body is not
    // owned here, only forgotten.
    vehicle_.reset();
    raycaster_.reset();
    body_ = nullptr;
    rigidbody_ = {};
}

bool VehicleChassis::prepare(Rigidbody& rb, const std::vector<VehicleWheel>& wheels, float rollInfluence) {
    if (rb.isKinematic() || !rb.isActiveAndEnabled() || wheels.empty()) {
        // Dropping the vehicle is not final: body_ is now null, so a later call with a dynamic
        // body fails the comparison below and builds again.
        release();
        return false;
    }
    VehicleWorld& vehicles = VehicleWorld::findOrInstall();
    btRigidBody* body = vehicles.physics().bulletBody(rb);
    if (!body || body->isStaticOrKinematicObject()) {
        release();
        return false;
    }
    if (body != body_ || rb.mass() != builtMass_ || !sameWheels(wheels, wheels_) ||
        rollInfluence != rollInfluence_) {
        release();
        // The wheels are placed from the body's pose relative to the object's: a transform moved since
        // the last step (a car placed by a level script) must reach the body first, or the wheels end
        // up as far from the car as it was moved.
        vehicles.physics().syncTransforms();
        // Fetched again so that build() gets the body as it stands after the sync, not the pointer
        // from before.
        body = vehicles.physics().bulletBody(rb);
        if (!body || body->isStaticOrKinematicObject()) {
            return false;
        }
        build(rb, *body, wheels, rollInfluence, vehicles.bulletWorld());
    }
    // Recorded without a rebuild too: the body has just been matched, so live() can skip its
    // lookup until the generation changes.
    generation_ = vehicles.physics().bodyGeneration();
    return true;
}

void VehicleChassis::build(Rigidbody& rb, btRigidBody& body, const std::vector<VehicleWheel>& wheels,
                           float rollInfluence, btDiscreteDynamicsWorld& world) {
    body_ = &body;
    rigidbody_ = Ref<Rigidbody>(&rb);
    // These copies are what prepare() compares with on its next call.
    builtMass_ = rb.mass();
    wheels_ = wheels;
    rollInfluence_ = rollInfluence;
    raycaster_ = std::make_unique<VehicleRaycaster>(world, body);
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, &body, raycaster_.get());
    // Axis indices for right, up and forward: x, y and z.
    vehicle_->setCoordinateSystem(0, 1, 2);

    // Wheels are given in the object's frame; the body may sit off the object's origin.
    const Transform& t = rb.transform();
    btTransform objectWorld(bt(t.rotation()), bt(t.position()));
    // The object's pose seen from the body; it is the identity when the two coincide.
    const btTransform objectInBody = body.getWorldTransform().inverse() * objectWorld;
    const Vector3 scale = t.lossyScale();
    const btVector3 down = objectInBody.getBasis() * btVector3(0, -1, 0);
    // Bullet takes a wheel's forward as up cross axle, and +y cross -x gives +z, the forward axis
    // set above.
    const btVector3 axle = objectInBody.getBasis() * btVector3(-1, 0, 0);
    // Caps each wheel's spring force at ten times the car's weight, about 117,720 N for 1200 kg.
    const float maxForce = rb.mass() * 9.81f * 10.0f;
    for (const VehicleWheel& w : wheels) {
        // Out-of-range wheel data is held to usable limits instead of being refused; wheels_ keeps
        // the values as given, so the comparison in prepare() still matches.
        const float rest = std::max(w.suspensionRestLength, 0.01f);
        const float stiffness = std::max(w.suspensionStiffness, 0.1f);
        const float damping = std::clamp(w.suspensionDamping, 0.0f, 1.0f);
        // The object's scale moves the wheel's position only; radius and rest length are used as
        // given.
        const btVector3 centre = objectInBody * bt(Vector3::scale(w.position, scale));
        // Bullet wants the upper mount of the spring, so the centre is raised by the rest length:
        // a centre at height 0.35 with rest 0.3 mounts at 0.65 and hangs back to 0.35.
        btWheelInfo& info = vehicle_->addWheel(centre - down * rest, down, axle, rest,
                                               std::max(w.radius, 0.01f), tuning, w.steered);
        info.m_suspensionStiffness = stiffness;
        // Critical damping per wheel is about sqrt(stiffness) in Bullet's per-unit-mass terms.
        info.m_wheelsDampingCompression = damping * std::sqrt(stiffness);
        // Rebound is damped 1.3 times as hard, with the factor capped at 1: stiffness 25 and
        // damping 0.5 give 2.5 in compression and 3.25 here.
        info.m_wheelsDampingRelaxation = std::min(1.0f, damping * 1.3f) * std::sqrt(stiffness);
        info.m_frictionSlip = std::max(w.friction, 0.0f);
        info.m_rollInfluence = std::clamp(rollInfluence, 0.0f, 1.0f);
        // Bullet takes this in centimetres, as travel to either side of the rest length: a rest of
        // 0.3 m lets the spring range from 0 to 0.6 m.
        info.m_maxSuspensionTravelCm = rest * 100.0f;
        info.m_maxSuspensionForce = maxForce;
    }
    // Gives the wheels a pose before the first step, so wheelPose() has one to report straight
    // after a build.
    vehicle_->resetSuspension();
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        vehicle_->updateWheelTransform(i, true);
    }
}

btRaycastVehicle* VehicleChassis::live(btDiscreteDynamicsWorld&) {
    if (!vehicle_) {
        return nullptr;
    }
    // Bodies are rebuilt only between steps; when any was, make sure ours is still the one we drive.
    VehicleWorld* vehicles = VehicleWorld::find();
    if (!vehicles) {
        return nullptr;
    }
    PhysicsWorld& physics = vehicles->physics();
    if (physics.bodyGeneration() != generation_) {
        const Rigidbody* rb = rigidbody_.get();
        // Some body was rebuilt, perhaps not this one. A mismatch yields null without releasing
        // anything; the rebuild is left to prepare().
        if (!rb || physics.bulletBody(*rb) != body_) {
            return nullptr;
        }
        generation_ = physics.bodyGeneration();
    }
    return vehicle_.get();
}

int VehicleChassis::wheelCount() const {
    return vehicle_ ? vehicle_->getNumWheels() : 0;
}

bool VehicleChassis::wheelPose(int i, Vector3& centre, float& steerDegrees, float& spinDegrees) const {
    if (!vehicle_ || i < 0 || i >= vehicle_->getNumWheels()) {
        return false;
    }
    const btWheelInfo& w = vehicle_->getWheelInfo(i);
    const btVector3& p = w.m_worldTransform.getOrigin();
    centre = {p.x(), p.y(), p.z()};
    steerDegrees = w.m_steering * Mathf::Rad2Deg;
    // Drops whole turns and keeps the sign, so 725 becomes 5 and -725 becomes -5.
    spinDegrees = std::fmod(w.m_rotation * Mathf::Rad2Deg, 360.0f);
    return true;
}

bool VehicleChassis::wheelInContact(int i) const {
    return vehicle_ && i >= 0 && i < vehicle_->getNumWheels() &&
           vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
}

float VehicleChassis::wheelCompression(int i) const {
    if (!vehicle_ || i < 0 || i >= vehicle_->getNumWheels()) {
        return 0;
    }
    const btWheelInfo& w = vehicle_->getWheelInfo(i);
    if (!w.m_raycastInfo.m_isInContact) {
        return 0;
    }
    // Positive when squeezed: rest 0.3 and length 0.25 give 0.05 m. A spring stretched past its
    // rest length while touching gives a negative value.
    return w.getSuspensionRestLength() - w.m_raycastInfo.m_suspensionLength;
}

std::vector<Ref<Transform>> VehicleChassis::findVisuals(const GameObject& vehicle,
                                                        const std::vector<VehicleWheel>& wheels,
                                                        const char* owner) {
    // One slot per wheel, even for wheels without a visual, so that indices stay aligned; empty
    // slots are skipped by placeVisuals().
    std::vector<Ref<Transform>> visuals(wheels.size());
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        if (wheels[i].visual.empty()) {
            continue;
        }
        Transform* t = vehicle.transform().find(wheels[i].visual);
        if (!t) {
            Log::error("{} on {}: wheels[{}].visual \"{}\" names no child of the vehicle", owner,
                       vehicle.path(), i, wheels[i].visual);
        }
        visuals[i] = t;
    }
    return visuals;
}

void VehicleChassis::placeVisuals(const std::vector<Ref<Transform>>& visuals,
                                  const Quaternion& rotation) const {
    for (std::size_t i = 0; i < visuals.size(); ++i) {
        Transform* t = visuals[i].get();
        Vector3 centre;
        float steer = 0;
        float spin = 0;
        if (t && wheelPose(static_cast<int>(i), centre, steer, spin)) {
            t->setPosition(centre);
            // Spin about x and steering about y are applied within the given rotation, so the
            // wheel tilts along with it.
            t->setRotation(rotation * Quaternion::euler(spin, steer, 0));
        }
    }
}

} // namespace engine
