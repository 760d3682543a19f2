/*
 * Turns input from game code or the player into steering, drive and brakes for a raycast car.
 * fixedUpdate prepares the chassis and stores the player's input; vehicleStep then picks one
 * source, sets up the wheels and resistance, and advances the Bullet vehicle. Input given through
 * setDriverInput outranks the player's but lasts for one physics step, so an AI has to supply it
 * again for each step.
 */
#include "engine/vehicles/CarController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/vehicles/CarKitSettings.h"
#include "engine/vehicles/VehicleDynamics.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

namespace engine {

// The reverse speed of 30 is repeated as the fallback in validateKit, so change the two together.
CarController::CarController()
    : VehicleController("CarController", {.engineTorque = 1500,
                                          .maxSpeed = 140,
                                          .maxReverseSpeed = 30,
                                          .maxSteerAngle = 35,
                                          .highSpeedSteerAngle = 8,
                                          .highSpeedSteerSpeed = 120,
                                          .steerSpeed = 120,
                                          .brakeTorque = 3000,
                                          .rollInfluence = 0.1f,
                                          .dragCoefficient = 0.4f,
                                          .wheelRadius = 0.35f,
                                          .suspensionRestLength = 0.3f,
                                          .suspensionStiffness = 30}) {}

void CarController::validateWheel(VehicleWheel& w, const std::string& path, std::size_t i) {
    // The range test is negated because NaN fails every comparison; a plain test for below 0 or
    // above 1 would let it through.
    if (!(w.suspensionDamping >= 0 && w.suspensionDamping <= 1)) {
        Log::error("CarController on {}: wheels[{}].suspensionDamping must be within 0..1, got {}; using 0.4",
                   path, i, w.suspensionDamping);
        w.suspensionDamping = 0.4f;
    }
    if (!(w.friction >= 0) || !std::isfinite(w.friction)) {
        Log::error("CarController on {}: wheels[{}].friction must not be negative, got {}; using 1", path, i,
                   w.friction);
        w.friction = 1.0f;
    }
}

// A bad reverse speed gets a usable default, while bad torques drop to 0, which switches that
// force off. Negative anti-roll is raised to 0 without a message.
void CarController::validateKit(const std::string& path) {
    if (!finitePositive(maxReverseSpeed_)) {
        Log::error("CarController on {}: maxReverseSpeed must be positive, got {}; using 30", path,
                   maxReverseSpeed_);
        maxReverseSpeed_ = 30;
    }
    if (!(engineTorque_ >= 0) || !std::isfinite(engineTorque_)) {
        Log::error("CarController on {}: engineTorque must not be negative, got {}; using 0", path,
                   engineTorque_);
        engineTorque_ = 0;
    }
    if (!(brakeTorque_ >= 0)) {
        Log::error("CarController on {}: brakeTorque must not be negative, got {}; using 0", path,
                   brakeTorque_);
        brakeTorque_ = 0;
    }
    if (!(handbrakeTorque_ >= 0)) {
        Log::error("CarController on {}: handbrakeTorque must not be negative, got {}; using 0", path,
                   handbrakeTorque_);
        handbrakeTorque_ = 0;
    }
    antiRoll_ = std::max(antiRoll_, 0.0f);
}

// Unlike validateKit, a refused value leaves the current setting in place.
void CarController::setMaxReverseSpeed(float kmh) {
    if (!finitePositive(kmh)) {
        Log::error("CarController on {}: maximum reverse speed must be positive, got {}", gameObject().path(),
                   kmh);
        return;
    }
    maxReverseSpeed_ = kmh;
}

void CarController::setHandbrakeTorque(float newtonMetres) {
    if (!(newtonMetres >= 0)) {
        Log::error("CarController on {}: handbrake torque must not be negative, got {}", gameObject().path(),
                   newtonMetres);
        return;
    }
    handbrakeTorque_ = newtonMetres;
}

// The high-speed angle may not exceed the largest angle, so lowering this one can pull it down,
// and raising it again does not restore it. From 35 and 8, setting 5 gives 5 and 5; setting 35
// afterwards gives 35 and 5.
void CarController::setMaxSteerAngle(float degrees) {
    maxSteerAngle_ = std::clamp(degrees, 0.0f, 80.0f);
    highSpeedSteerAngle_ = std::min(highSpeedSteerAngle_, maxSteerAngle_);
}

// The flag marks the input as new. vehicleStep clears it, so a caller that stops calling hands the
// car back to the player or to the parking brake.
void CarController::setDriverInput(float steer, float throttle, bool handbrake) {
    aiFresh_ = true;
    ai_ = DriverInput::given(steer, throttle, handbrake);
}

// New names count from the next readPlayerInput, and are used whenever the touch controller is not
// selected.
void CarController::setKeyboardInputs(std::string steerAxis, std::string throttleAxis,
                                      std::string handbrakeButton) {
    steerAxis_ = std::move(steerAxis);
    throttleAxis_ = std::move(throttleAxis);
    handbrakeButton_ = std::move(handbrakeButton);
}

void CarController::setTouchInputs(std::string steerAxis, std::string throttleAxis,
                                   std::string handbrakeButton) {
    touchSteerAxis_ = std::move(steerAxis);
    touchThrottleAxis_ = std::move(throttleAxis);
    touchHandbrakeButton_ = std::move(handbrakeButton);
}

void CarController::readPlayerInput() {
    // Cleared first so that input held when control is taken away does not linger.
    player_ = {};
    if (!canControl_) {
        return;
    }
    const CarKitSettings* settings = CarKitSettings::current();
    // Without a settings object the keyboard names are used.
    const bool touch = settings && settings->controllerType() == CarKitSettings::Touch;
    // A missing result becomes neutral input. The car still counts as driven while control is
    // allowed, so it rolls on and does not park.
    player_ =
        DriverInput::player(touch ? touchSteerAxis_ : steerAxis_, touch ? touchThrottleAxis_ : throttleAxis_,
                            touch ? touchHandbrakeButton_ : handbrakeButton_)
            .value_or(DriverInput{});
}

void CarController::fixedUpdate() {
    if (!body_) {
        return;
    }
    prepareChassis();
    readPlayerInput();
}

void CarController::vehicleStep(btDiscreteDynamicsWorld& world, float seconds) {
    btRaycastVehicle* vehicle = chassis_.live(world);
    const bool aiDriving = aiFresh_;
    // Cleared before the early return, so input meant for a skipped step cannot drive a later one.
    aiFresh_ = false;
    if (!vehicle || !body_ || seconds <= 0) {
        return;
    }
    btRigidBody& body = *chassis_.body();
    DriverInput in;
    if (aiDriving) {
        in = ai_;
    } else if (canControl_) {
        in = player_;
    }
    steerInput_ = in.steer;
    throttleInput_ = in.throttle;
    // Being allowed to drive is enough here, even with no key pressed; the parking brake is for a
    // car with neither source.
    const bool driven = aiDriving || canControl_;

    const float forwardSpeed = wake(body, in.steer, in.throttle);
    // The speed arrives in m/s and the steering limit works in km/h: 20 m/s is looked up as 72.
    turnSteering(in.steer, steerLimit(forwardSpeed * 3.6f), seconds);

    float brake = brakeInput_;
    const float drive = driveShare(in.throttle, forwardSpeed, brake);
    // The handbrake works on the rear (unsteered) wheels; with nobody at the wheel the parking brake
    // holds every braked wheel.
    const bool parked = !driven;
    BrakeHold hold;
    // The condition groups as (in.brake || parked), so either one applies the handbrake torque to
    // the unsteered wheels. A driver pulling the handbrake leaves the steered wheels at 0 and can
    // still steer; a parked car gets the torque on both groups.
    hold.unsteered = in.brake || parked ? handbrakeTorque_ : 0.0f;
    hold.steered = parked ? handbrakeTorque_ : 0.0f;
    driveWheels(*vehicle, drive, brake, hold, seconds);

    vehicles::applyResistance(body, rollingResistance_, dragCoefficient_, isGrounded(), seconds);
    vehicles::applyAntiRoll(*vehicle, body, antiRoll_, seconds);
    // Comes last because Bullet works out suspension and tyre forces here from the steering,
    // engine force and brakes set on the wheels; set after this call, they would act a step late.
    vehicle->updateVehicle(seconds);
}

} // namespace engine
