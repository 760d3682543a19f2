#include "engine/vehicles/BikeController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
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

constexpr float DirectionChangeSpeed = 0.5f;
// Beyond this lean the bike is lying down and the stand-up timer runs.
constexpr float FallenLean = 70.0f;
constexpr float Gravity = 9.81f;

bool finitePositive(float v) {
    return v > 0 && std::isfinite(v);
}

// Lean of a chassis basis, degrees, positive with the right side down.
float leanOf(const btMatrix3x3& basis) {
    const btVector3 right = basis.getColumn(0);
    return std::asin(std::clamp(-right.y(), -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

} // namespace

BikeController::BikeController() = default;

BikeController::~BikeController() {
    if (registered_) {
        if (VehicleWorld* world = VehicleWorld::find()) {
            world->remove(*this);
        }
    }
}

void BikeController::awake() {
    body_ = getComponent<Rigidbody>();
    if (!body_) {
        Log::error("BikeController on {}: needs a Rigidbody on the same object as its chassis",
                   gameObject().path());
    }
    validate();
}

void BikeController::validate() {
    const std::string path = gameObject().path();
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        VehicleWheel& w = wheels_[i];
        if (!finitePositive(w.radius)) {
            Log::error("BikeController on {}: wheels[{}].radius must be positive, got {}; using 0.33", path,
                       i, w.radius);
            w.radius = 0.33f;
        }
        if (!finitePositive(w.suspensionRestLength)) {
            Log::error(
                "BikeController on {}: wheels[{}].suspensionRestLength must be positive, got {}; using 0.25",
                path, i, w.suspensionRestLength);
            w.suspensionRestLength = 0.25f;
        }
        if (!finitePositive(w.suspensionStiffness)) {
            Log::error(
                "BikeController on {}: wheels[{}].suspensionStiffness must be positive, got {}; using 40",
                path, i, w.suspensionStiffness);
            w.suspensionStiffness = 40;
        }
        w.suspensionDamping = std::clamp(w.suspensionDamping, 0.0f, 1.0f);
        w.friction = std::max(w.friction, 0.0f);
    }
    if (!finitePositive(maxSpeed_)) {
        Log::error("BikeController on {}: maxSpeed must be positive, got {}; using 110", path, maxSpeed_);
        maxSpeed_ = 110;
    }
    maxReverseSpeed_ = std::max(maxReverseSpeed_, 1.0f);
    engineTorque_ = std::max(engineTorque_, 0.0f);
    brakeTorque_ = std::max(brakeTorque_, 0.0f);
    brakeInput_ = std::clamp(brakeInput_, 0.0f, 1.0f);
    maxSteerAngle_ = std::clamp(maxSteerAngle_, 0.0f, 80.0f);
    highSpeedSteerAngle_ = std::clamp(highSpeedSteerAngle_, 0.0f, maxSteerAngle_);
    highSpeedSteerSpeed_ = std::max(highSpeedSteerSpeed_, 1.0f);
    steerSpeed_ = std::max(steerSpeed_, 1.0f);
    maxLeanAngle_ = std::clamp(maxLeanAngle_, 0.0f, 60.0f);
    leanResponse_ = std::clamp(leanResponse_, 0.0f, 50.0f);
    recoverDelay_ = std::max(recoverDelay_, 0.0f);
    rollInfluence_ = std::clamp(rollInfluence_, 0.0f, 1.0f);
    dragCoefficient_ = std::max(dragCoefficient_, 0.0f);
    rollingResistance_ = std::max(rollingResistance_, 0.0f);
}

void BikeController::onEnable() {
    VehicleWorld::findOrInstall().add(*this);
    registered_ = true;
}

void BikeController::onDisable() {
    if (VehicleWorld* world = VehicleWorld::find()) {
        world->remove(*this);
    }
    registered_ = false;
    chassis_.release();
}

void BikeController::setEngineTorque(float newtonMetres) {
    if (!(newtonMetres >= 0) || !std::isfinite(newtonMetres)) {
        Log::error("BikeController on {}: engine torque must not be negative, got {}", gameObject().path(),
                   newtonMetres);
        return;
    }
    engineTorque_ = newtonMetres;
}

void BikeController::setMaxSpeed(float kmh) {
    if (!finitePositive(kmh)) {
        Log::error("BikeController on {}: maximum speed must be positive, got {}", gameObject().path(), kmh);
        return;
    }
    maxSpeed_ = kmh;
}

void BikeController::setBrakeTorque(float newtonMetres) {
    if (!(newtonMetres >= 0)) {
        Log::error("BikeController on {}: brake torque must not be negative, got {}", gameObject().path(),
                   newtonMetres);
        return;
    }
    brakeTorque_ = newtonMetres;
}

void BikeController::setBrakeInput(float amount) {
    brakeInput_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

bool BikeController::isKinematic() const {
    return body_ && body_->isKinematic();
}

void BikeController::setKinematic(bool kinematic) {
    if (!body_) {
        Log::error("BikeController on {}: no Rigidbody to make kinematic", gameObject().path());
        return;
    }
    body_->setIsKinematic(kinematic);
    if (kinematic) {
        chassis_.release();
    }
}

void BikeController::setWheels(std::vector<VehicleWheel> wheels) {
    wheels_ = std::move(wheels);
    validate();
    visualsFound_ = false;
}

void BikeController::setDriverInput(float steer, float throttle, bool brake) {
    inputFresh_ = true;
    steer_ = std::isnan(steer) ? 0.0f : std::clamp(steer, -1.0f, 1.0f);
    throttle_ = std::isnan(throttle) ? 0.0f : std::clamp(throttle, -1.0f, 1.0f);
    brake_ = brake;
}

float BikeController::speed() const {
    if (!chassis_.vehicle() || !body_ || body_->isKinematic()) {
        return 0;
    }
    return Vector3::dot(body_->velocity(), transform().forward()) * 3.6f;
}

float BikeController::leanAngle() const {
    const Vector3 right = transform().right();
    return std::asin(std::clamp(-right.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

bool BikeController::isGrounded() const {
    for (int i = 0; i < chassis_.wheelCount(); ++i) {
        if (chassis_.wheelInContact(i)) {
            return true;
        }
    }
    return false;
}

void BikeController::fixedUpdate() {
    if (!body_) {
        return;
    }
    if (standUpDue_) {
        standUpDue_ = false;
        standUp();
    }
    chassis_.prepare(*body_, wheels_, rollInfluence_);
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
    const float steer = driven ? steer_ : 0.0f;
    const float throttle = driven ? throttle_ : 0.0f;
    const bool brakeHeld = driven ? brake_ : true;

    // A resting chassis may have gone to sleep; a driver's input wakes it.
    if (std::fabs(throttle) > 0.01f || std::fabs(steer) > 0.01f) {
        body.activate(true);
    }
    const btMatrix3x3& basis = body.getWorldTransform().getBasis();
    const btVector3 forward = basis.getColumn(2);
    const float forwardSpeed = body.getLinearVelocity().dot(forward);
    const float speedKmh = forwardSpeed * 3.6f;

    float wheelbase = 0;
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
        for (int j = 0; j < i; ++j) {
            wheelbase =
                std::max(wheelbase, std::fabs(vehicle->getWheelInfo(i).m_chassisConnectionPointCS.z() -
                                              vehicle->getWheelInfo(j).m_chassisConnectionPointCS.z()));
        }
    }
    float limit = Mathf::lerp(maxSteerAngle_, highSpeedSteerAngle_,
                              Mathf::clamp01(std::fabs(speedKmh) / highSpeedSteerSpeed_));
    // No sharper than a turn the bike can lean into: a steady turn needs tan(lean) = v^2 tan(steer) / (g L).
    if (wheelbase > 0.1f && std::fabs(forwardSpeed) > 1) {
        const float leanable =
            std::tan(maxLeanAngle_ * Mathf::Deg2Rad) * Gravity * wheelbase / (forwardSpeed * forwardSpeed);
        limit = std::min(limit, std::atan(leanable) * Mathf::Rad2Deg);
    }
    steerAngle_ = Mathf::moveTowards(steerAngle_, steer * limit, steerSpeed_ * seconds);

    float drive = 0;
    float brake = std::max(brakeInput_, brakeHeld ? 1.0f : 0.0f);
    if (throttle > 0.01f) {
        if (forwardSpeed < -DirectionChangeSpeed) {
            brake = std::max(brake, throttle);
        } else if (engineOn_) {
            drive = throttle * vehicles::speedTaper(speedKmh, maxSpeed_);
        }
    } else if (throttle < -0.01f) {
        if (forwardSpeed > DirectionChangeSpeed) {
            brake = std::max(brake, -throttle);
        } else if (engineOn_) {
            drive = throttle * vehicles::speedTaper(-speedKmh, maxReverseSpeed_);
        }
    }
    int drivenCount = 0;
    for (const VehicleWheel& w : wheels_) {
        drivenCount += w.driven ? 1 : 0;
    }
    for (int i = 0; i < vehicle->getNumWheels() && i < static_cast<int>(wheels_.size()); ++i) {
        const VehicleWheel& w = wheels_[static_cast<std::size_t>(i)];
        float brakeForce = w.braked ? brakeTorque_ * brake / w.radius : 0.0f;
        float engineForce = 0;
        if (w.driven && drivenCount > 0 && brakeForce <= 0) {
            engineForce = drive * engineTorque_ / (w.radius * static_cast<float>(drivenCount));
        }
        const float grip = vehicles::tyreGrip(vehicle->getWheelInfo(i));
        engineForce = std::clamp(engineForce, -grip, grip);
        brakeForce = std::min(brakeForce, grip);
        vehicle->applyEngineForce(engineForce, i);
        vehicle->setBrake(brakeForce * seconds, i);
        vehicle->setSteeringValue(w.steered ? steerAngle_ * Mathf::Deg2Rad : 0.0f, i);
    }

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

void BikeController::lateUpdate() {
    if (!visualsFound_) {
        visualsFound_ = true;
        visuals_ = VehicleChassis::findVisuals(gameObject(), wheels_, "BikeController");
    }
    chassis_.placeVisuals(visuals_, transform().rotation());
}

} // namespace engine
