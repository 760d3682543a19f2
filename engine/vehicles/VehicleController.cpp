/*
 * Turns throttle, brake and steering input into forces on the wheels of a Bullet raycast vehicle,
 * and keeps the settings behind them in range. validate runs on awake and again in setWheels, so
 * that later code can divide by wheel radii and speeds. Before a step, prepareChassis hands
 * wheels_ to chassis_; inside the step, the results of wake, steerLimit and driveShare feed
 * turnSteering and driveWheels, which share steerAngle_. lateUpdate then moves the visuals to the
 * wheels. Enabling joins the VehicleWorld; disabling leaves it and drops the vehicle.
 */
#include "engine/vehicles/VehicleController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicles/VehicleDynamics.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Below this forward speed (m/s) a throttle against the motion drives instead of braking.
constexpr float DirectionChangeSpeed = 0.5f;

} // namespace

VehicleController::VehicleController(const char* kind, const Defaults& defaults)
    : engineTorque_(defaults.engineTorque), maxSpeed_(defaults.maxSpeed),
      maxReverseSpeed_(defaults.maxReverseSpeed), maxSteerAngle_(defaults.maxSteerAngle),
      highSpeedSteerAngle_(defaults.highSpeedSteerAngle), highSpeedSteerSpeed_(defaults.highSpeedSteerSpeed),
      steerSpeed_(defaults.steerSpeed), brakeTorque_(defaults.brakeTorque),
      rollInfluence_(defaults.rollInfluence), dragCoefficient_(defaults.dragCoefficient), kind_(kind),
      defaults_(defaults) {}

// onDisable clears registered_, so a controller that was already disabled is not removed a second
// time. The world itself may be gone by now, hence the null check.
VehicleController::~VehicleController() {
    if (registered_) {
        if (VehicleWorld* world = VehicleWorld::find()) {
            world->remove(*this);
        }
    }
}

// NaN fails the comparison and infinity fails isfinite, so both are refused along with zero and
// negative values.
bool VehicleController::finitePositive(float v) {
    return v > 0 && std::isfinite(v);
}

void VehicleController::awake() {
    body_ = getComponent<Rigidbody>();
    if (!body_) {
        Log::error("{} on {}: needs a Rigidbody on the same object as its chassis", kind_,
                   gameObject().path());
    }
    validate();
}

// Bad wheel sizes and a bad top speed are logged and replaced by the kit's defaults, while the
// values at the end are clamped silently. Good values pass unchanged, so calling it again is
// harmless.
void VehicleController::validate() {
    const std::string path = gameObject().path();
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        VehicleWheel& w = wheels_[i];
        if (!finitePositive(w.radius)) {
            Log::error("{} on {}: wheels[{}].radius must be positive, got {}; using {}", kind_, path, i,
                       w.radius, defaults_.wheelRadius);
            w.radius = defaults_.wheelRadius;
        }
        if (!finitePositive(w.suspensionRestLength)) {
            Log::error("{} on {}: wheels[{}].suspensionRestLength must be positive, got {}; using {}", kind_,
                       path, i, w.suspensionRestLength, defaults_.suspensionRestLength);
            w.suspensionRestLength = defaults_.suspensionRestLength;
        }
        if (!finitePositive(w.suspensionStiffness)) {
            Log::error("{} on {}: wheels[{}].suspensionStiffness must be positive, got {}; using {}", kind_,
                       path, i, w.suspensionStiffness, defaults_.suspensionStiffness);
            w.suspensionStiffness = defaults_.suspensionStiffness;
        }
        validateWheel(w, path, i);
    }
    if (!finitePositive(maxSpeed_)) {
        Log::error("{} on {}: maxSpeed must be positive, got {}; using {}", kind_, path, maxSpeed_,
                   defaults_.maxSpeed);
        maxSpeed_ = defaults_.maxSpeed;
    }
    validateKit(path);
    brakeInput_ = std::clamp(brakeInput_, 0.0f, 1.0f);
    maxSteerAngle_ = std::clamp(maxSteerAngle_, 0.0f, 80.0f);
    // Needs maxSteerAngle_ clamped first, because that is the upper bound here: with 95 and 90
    // degrees, the first becomes 80 and so does the second.
    highSpeedSteerAngle_ = std::clamp(highSpeedSteerAngle_, 0.0f, maxSteerAngle_);
    // The floor of 1 km/h keeps the division in steerLimit away from zero.
    highSpeedSteerSpeed_ = std::max(highSpeedSteerSpeed_, 1.0f);
    steerSpeed_ = std::max(steerSpeed_, 1.0f);
    rollInfluence_ = std::clamp(rollInfluence_, 0.0f, 1.0f);
    dragCoefficient_ = std::max(dragCoefficient_, 0.0f);
    rollingResistance_ = std::max(rollingResistance_, 0.0f);
}

void VehicleController::onEnable() {
    VehicleWorld::findOrInstall().add(*this);
    registered_ = true;
}

void VehicleController::onDisable() {
    if (VehicleWorld* world = VehicleWorld::find()) {
        world->remove(*this);
    }
    registered_ = false;
    chassis_.release();
}

void VehicleController::lateUpdate() {
    if (!visualsFound_) {
        // Set before the lookup, so a path that names no child is reported once and not on every
        // frame.
        visualsFound_ = true;
        visuals_ = VehicleChassis::findVisuals(gameObject(), wheels_, kind_);
    }
    chassis_.placeVisuals(visuals_, transform().rotation());
}

// A refused value leaves the old torque in force. Zero is accepted and simply gives no drive.
void VehicleController::setEngineTorque(float newtonMetres) {
    if (!(newtonMetres >= 0) || !std::isfinite(newtonMetres)) {
        Log::error("{} on {}: engine torque must not be negative, got {}", kind_, gameObject().path(),
                   newtonMetres);
        return;
    }
    engineTorque_ = newtonMetres;
}

void VehicleController::setMaxSpeed(float kmh) {
    if (!finitePositive(kmh)) {
        Log::error("{} on {}: maximum speed must be positive, got {}", kind_, gameObject().path(), kmh);
        return;
    }
    maxSpeed_ = kmh;
}

void VehicleController::setBrakeTorque(float newtonMetres) {
    if (!(newtonMetres >= 0)) {
        Log::error("{} on {}: brake torque must not be negative, got {}", kind_, gameObject().path(),
                   newtonMetres);
        return;
    }
    brakeTorque_ = newtonMetres;
}

void VehicleController::setBrakeInput(float amount) {
    // std::clamp would let NaN through, as its comparisons are false for it, so NaN becomes no
    // brake first.
    brakeInput_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

bool VehicleController::isKinematic() const {
    return body_ && body_->isKinematic();
}

void VehicleController::setKinematic(bool kinematic) {
    if (!body_) {
        Log::error("{} on {}: no Rigidbody to make kinematic", kind_, gameObject().path());
        return;
    }
    body_->setIsKinematic(kinematic);
    // The vehicle is dropped at once only on the way to kinematic; going back, it is built again
    // by the next prepareChassis.
    if (kinematic) {
        chassis_.release();
    }
}

void VehicleController::setWheels(std::vector<VehicleWheel> wheels) {
    wheels_ = std::move(wheels);
    validate();
    // Makes the next lateUpdate look the visuals up again, since the new wheels may name other
    // paths.
    visualsFound_ = false;
}

float VehicleController::speed() const {
    if (!chassis_.vehicle() || !body_ || body_->isKinematic()) {
        return 0;
    }
    // The dot product is in m/s and negative in reverse; 10 m/s reads as 36 km/h.
    return Vector3::dot(body_->velocity(), transform().forward()) * 3.6f;
}

bool VehicleController::isGrounded() const {
    for (int i = 0; i < chassis_.wheelCount(); ++i) {
        if (chassis_.wheelInContact(i)) {
            return true;
        }
    }
    return false;
}

// Dereferences body_, so it may be called only when the object has a Rigidbody; awake logs a
// missing one but carries on.
void VehicleController::prepareChassis() {
    chassis_.prepare(*body_, wheels_, rollInfluence_);
}

// Inputs within 0.01 of zero do not wake the body, so an idle vehicle can stay asleep. Column 2 of
// the basis is the chassis's local z axis in world space, which is its forward direction.
float VehicleController::wake(btRigidBody& body, float steer, float throttle) {
    if (std::fabs(throttle) > 0.01f || std::fabs(steer) > 0.01f) {
        body.activate(true);
    }
    const btVector3 forward = body.getWorldTransform().getBasis().getColumn(2);
    return body.getLinearVelocity().dot(forward);
}

// With angles of 35 and 10 degrees and a highSpeedSteerSpeed_ of 100, 50 km/h gives 22.5 degrees.
// The absolute speed makes reversing narrow the steering too, and from 100 km/h up it stays at 10.
float VehicleController::steerLimit(float speedKmh) const {
    return Mathf::lerp(maxSteerAngle_, highSpeedSteerAngle_,
                       Mathf::clamp01(std::fabs(speedKmh) / highSpeedSteerSpeed_));
}

// At 120 degrees per second and a step of 0.02 s, the angle moves by at most 2.4 degrees, so a
// sudden full input takes several steps to arrive.
void VehicleController::turnSteering(float steer, float limit, float seconds) {
    steerAngle_ = Mathf::moveTowards(steerAngle_, steer * limit, steerSpeed_ * seconds);
}

// `brake` is both input and output: the larger of the caller's brake and the opposing throttle
// wins, so it is never lowered. Full throttle while rolling back at 3 m/s gives brake 1 and
// returns 0; once the speed is within 0.5 m/s of zero, it drives instead. Braking this way works
// with the engine off as well.
float VehicleController::driveShare(float throttle, float forwardSpeed, float& brake) const {
    const float speedKmh = forwardSpeed * 3.6f;
    if (throttle > 0.01f) {
        if (forwardSpeed < -DirectionChangeSpeed) {
            brake = std::max(brake, throttle);
        } else if (engineOn_) {
            return throttle * vehicles::speedTaper(speedKmh, maxSpeed_);
        }
    } else if (throttle < -0.01f) {
        if (forwardSpeed > DirectionChangeSpeed) {
            brake = std::max(brake, -throttle);
        } else if (engineOn_) {
            // The speed is negated so the taper sees reversing as positive, while the negative
            // throttle keeps the result negative. A maxReverseSpeed_ of 0 gives no reverse drive.
            return throttle * vehicles::speedTaper(-speedKmh, maxReverseSpeed_);
        }
    }
    return 0;
}

void VehicleController::driveWheels(btRaycastVehicle& vehicle, float drive, float brake, BrakeHold hold,
                                    float seconds) const {
    int drivenCount = 0;
    for (const VehicleWheel& w : wheels_) {
        drivenCount += w.driven ? 1 : 0;
    }
    // Bounded by both counts, because the Bullet vehicle and wheels_ are separate lists and may
    // differ in length.
    for (int i = 0; i < vehicle.getNumWheels() && i < static_cast<int>(wheels_.size()); ++i) {
        const VehicleWheel& w = wheels_[static_cast<std::size_t>(i)];
        float brakeForce = 0;
        if (w.braked) {
            brakeForce = brakeTorque_ * brake / w.radius;
            // The hold is added at full strength, not scaled by `brake`, so it works with the
            // pedal released.
            const float held = w.steered ? hold.steered : hold.unsteered;
            if (held > 0) {
                brakeForce += held / w.radius;
            }
        }
        float engineForce = 0;
        // A braked wheel gets no engine force in the same step. Otherwise the torque is split
        // evenly: 1200 N·m over two driven wheels of radius 0.3 m gives 2000 N each at full drive.
        if (w.driven && drivenCount > 0 && brakeForce <= 0) {
            engineForce = drive * engineTorque_ / (w.radius * static_cast<float>(drivenCount));
        }
        // Bullet takes the brake as the largest rolling-friction impulse of the step.
        const float grip = vehicles::tyreGrip(vehicle.getWheelInfo(i));
        // A wheel in the air has zero grip, which cancels both its drive and its brake.
        engineForce = std::clamp(engineForce, -grip, grip);
        brakeForce = std::min(brakeForce, grip);
        vehicle.applyEngineForce(engineForce, i);
        // The engine call takes a force but this one an impulse, hence the step length: 4000 N
        // over 0.02 s is 80 N·s.
        vehicle.setBrake(brakeForce * seconds, i);
        vehicle.setSteeringValue(w.steered ? steerAngle_ * Mathf::Deg2Rad : 0.0f, i);
    }
}

} // namespace engine
