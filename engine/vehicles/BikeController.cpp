#include "engine/vehicles/BikeController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicles/VehicleDynamics.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Beyond this lean the bike is lying down and the stand-up timer runs.
constexpr float FallenLean = 70.0f;
constexpr float Gravity = 9.81f;

// Lean of a chassis basis, degrees, positive with the right side down.
float leanOf(const btMatrix3x3& basis) {
    const btVector3 right = basis.getColumn(0);
    return std::asin(std::clamp(-right.y(), -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

} // namespace

BikeController::BikeController()
    : VehicleController("BikeController", {.engineTorque = 350,
                                           .maxSpeed = 110,
                                           .maxReverseSpeed = 10,
                                           .maxSteerAngle = 30,
                                           .highSpeedSteerAngle = 6,
                                           .highSpeedSteerSpeed = 90,
                                           .steerSpeed = 90,
                                           .brakeTorque = 900,
                                           .rollInfluence = 0.05f,
                                           .dragCoefficient = 0.25f,
                                           .wheelRadius = 0.33f,
                                           .suspensionRestLength = 0.25f,
                                           .suspensionStiffness = 40}) {}

void BikeController::validateWheel(VehicleWheel& w, const std::string&, std::size_t) {
    // Quietly held in range; a value set to NaN by code falls back to the default.
    const VehicleWheel defaults;
    w.suspensionDamping = std::isfinite(w.suspensionDamping) ? std::clamp(w.suspensionDamping, 0.0f, 1.0f)
                                                             : defaults.suspensionDamping;
    w.friction = std::isfinite(w.friction) ? std::max(w.friction, 0.0f) : defaults.friction;
}

void BikeController::validateKit(const std::string&) {
    maxReverseSpeed_ = std::max(maxReverseSpeed_, 1.0f);
    engineTorque_ = std::max(engineTorque_, 0.0f);
    brakeTorque_ = std::max(brakeTorque_, 0.0f);
    maxLeanAngle_ = std::clamp(maxLeanAngle_, 0.0f, 60.0f);
    leanResponse_ = std::clamp(leanResponse_, 0.0f, 50.0f);
    recoverDelay_ = std::max(recoverDelay_, 0.0f);
}

void BikeController::setDriverInput(float steer, float throttle, bool brake) {
    inputFresh_ = true;
    input_ = DriverInput::given(steer, throttle, brake);
}

float BikeController::leanAngle() const {
    const Vector3 right = transform().right();
    return std::asin(std::clamp(-right.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

void BikeController::fixedUpdate() {
    if (!body_) {
        return;
    }
    if (standUpDue_) {
        standUpDue_ = false;
        standUp();
    }
    prepareChassis();
}

void BikeController::standUp() {
    Transform& t = transform();
    const Vector3 f = t.forward();
    const float heading = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    t.setRotation(Quaternion::euler(0, heading, 0));
    t.setPosition(t.position() + Vector3::up() * 0.5f);
    body_->setVelocity({});
    body_->setAngularVelocity({});
    fallenFor_ = 0;
}

void BikeController::vehicleStep(btDiscreteDynamicsWorld& world, float seconds) {
    btRaycastVehicle* vehicle = chassis_.live(world);
    const bool driven = inputFresh_;
    inputFresh_ = false;
    if (!vehicle || seconds <= 0) {
        return;
    }
    btRigidBody& body = *chassis_.body();
    const float steer = driven ? input_.steer : 0.0f;
    const float throttle = driven ? input_.throttle : 0.0f;
    const bool brakeHeld = driven ? input_.brake : true;

    const float forwardSpeed = wake(body, steer, throttle);
    const btMatrix3x3& basis = body.getWorldTransform().getBasis();
    const btVector3 forward = basis.getColumn(2);

    float wheelbase = 0;
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
        for (int j = 0; j < i; ++j) {
            wheelbase =
                std::max(wheelbase, std::fabs(vehicle->getWheelInfo(i).m_chassisConnectionPointCS.z() -
                                              vehicle->getWheelInfo(j).m_chassisConnectionPointCS.z()));
        }
    }
    float limit = steerLimit(forwardSpeed * 3.6f);
    // No sharper than a turn the bike can lean into: a steady turn needs tan(lean) = v^2 tan(steer) / (g L).
    if (wheelbase > 0.1f && std::fabs(forwardSpeed) > 1) {
        const float leanable =
            std::tan(maxLeanAngle_ * Mathf::Deg2Rad) * Gravity * wheelbase / (forwardSpeed * forwardSpeed);
        limit = std::min(limit, std::atan(leanable) * Mathf::Rad2Deg);
    }
    turnSteering(steer, limit, seconds);

    float brake = std::max(brakeInput_, brakeHeld ? 1.0f : 0.0f);
    const float drive = driveShare(throttle, forwardSpeed, brake);
    driveWheels(*vehicle, drive, brake, {}, seconds);

    // Stabiliser: the lean a bike holds in a steady turn is atan(v^2 / (g * R)), with R from the
    // steering angle and wheelbase; the chassis is turned toward it each step.
    const bool grounded = isGrounded();
    const float lean = leanOf(basis);
    float wantedLean = 0;
    if (grounded && wheelbase > 0.1f && std::fabs(steerAngle_) > 0.01f) {
        const float curvature = std::tan(steerAngle_ * Mathf::Deg2Rad) / wheelbase;
        wantedLean = std::atan(forwardSpeed * forwardSpeed * curvature / Gravity) * Mathf::Rad2Deg;
        wantedLean = std::clamp(wantedLean, -maxLeanAngle_, maxLeanAngle_);
    }
    const btVector3 spin = body.getAngularVelocity();
    // A positive turn about +forward lifts the right side: lean rate is its negative.
    const float leanRate = -spin.dot(forward) * Mathf::Rad2Deg;
    // The lean rate that closes the gap at `leanResponse`, reached in this step (so knocks and
    // the tyres' side forces are undone as they come).
    const float wantedRate = (wantedLean - lean) * leanResponse_;
    body.setAngularVelocity(spin - forward * ((wantedRate - leanRate) * Mathf::Deg2Rad));

    if (std::fabs(lean) > FallenLean) {
        fallenFor_ += seconds;
        if (fallenFor_ >= recoverDelay_) {
            standUpDue_ = true;
        }
    } else {
        fallenFor_ = 0;
    }

    vehicles::applyResistance(body, rollingResistance_, dragCoefficient_, grounded, seconds);
    vehicle->updateVehicle(seconds);
}

} // namespace engine
