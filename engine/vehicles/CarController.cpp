#include "engine/vehicles/CarController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicles/CarKitSettings.h"
#include "engine/vehicles/VehicleDynamics.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Below this forward speed (m/s) a throttle against the motion drives instead of braking.
constexpr float DirectionChangeSpeed = 0.5f;

bool finitePositive(float v) {
    return v > 0 && std::isfinite(v);
}

} // namespace

CarController::CarController() = default;

CarController::~CarController() {
    if (registered_) {
        if (VehicleWorld* world = VehicleWorld::find()) {
            world->remove(*this);
        }
    }
}

void CarController::awake() {
    body_ = getComponent<Rigidbody>();
    if (!body_) {
        Log::error("CarController on {}: needs a Rigidbody on the same object as its chassis",
                   gameObject().path());
    }
    validate();
}

void CarController::validate() {
    const std::string path = gameObject().path();
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        VehicleWheel& w = wheels_[i];
        if (!finitePositive(w.radius)) {
            Log::error("CarController on {}: wheels[{}].radius must be positive, got {}; using 0.35", path, i,
                       w.radius);
            w.radius = 0.35f;
        }
        if (!finitePositive(w.suspensionRestLength)) {
            Log::error(
                "CarController on {}: wheels[{}].suspensionRestLength must be positive, got {}; using 0.3",
                path, i, w.suspensionRestLength);
            w.suspensionRestLength = 0.3f;
        }
        if (!finitePositive(w.suspensionStiffness)) {
            Log::error(
                "CarController on {}: wheels[{}].suspensionStiffness must be positive, got {}; using 30",
                path, i, w.suspensionStiffness);
            w.suspensionStiffness = 30;
        }
        if (!(w.suspensionDamping >= 0 && w.suspensionDamping <= 1)) {
            Log::error(
                "CarController on {}: wheels[{}].suspensionDamping must be within 0..1, got {}; using 0.4",
                path, i, w.suspensionDamping);
            w.suspensionDamping = 0.4f;
        }
        if (!(w.friction >= 0) || !std::isfinite(w.friction)) {
            Log::error("CarController on {}: wheels[{}].friction must not be negative, got {}; using 1",
                       path, i, w.friction);
            w.friction = 1.0f;
        }
    }
    if (!finitePositive(maxSpeed_)) {
        Log::error("CarController on {}: maxSpeed must be positive, got {}; using 140", path, maxSpeed_);
        maxSpeed_ = 140;
    }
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
    maxSteerAngle_ = std::clamp(maxSteerAngle_, 0.0f, 80.0f);
    highSpeedSteerAngle_ = std::clamp(highSpeedSteerAngle_, 0.0f, maxSteerAngle_);
    highSpeedSteerSpeed_ = std::max(highSpeedSteerSpeed_, 1.0f);
    steerSpeed_ = std::max(steerSpeed_, 1.0f);
    brakeInput_ = std::clamp(brakeInput_, 0.0f, 1.0f);
    antiRoll_ = std::max(antiRoll_, 0.0f);
    rollInfluence_ = std::clamp(rollInfluence_, 0.0f, 1.0f);
    dragCoefficient_ = std::max(dragCoefficient_, 0.0f);
    rollingResistance_ = std::max(rollingResistance_, 0.0f);
}

void CarController::onEnable() {
    VehicleWorld::findOrInstall().add(*this);
    registered_ = true;
}

void CarController::onDisable() {
    if (VehicleWorld* world = VehicleWorld::find()) {
        world->remove(*this);
    }
    registered_ = false;
    chassis_.release();
}

void CarController::setEngineTorque(float newtonMetres) {
    if (!(newtonMetres >= 0) || !std::isfinite(newtonMetres)) {
        Log::error("CarController on {}: engine torque must not be negative, got {}", gameObject().path(),
                   newtonMetres);
        return;
    }
    engineTorque_ = newtonMetres;
}

void CarController::setMaxSpeed(float kmh) {
    if (!finitePositive(kmh)) {
        Log::error("CarController on {}: maximum speed must be positive, got {}", gameObject().path(), kmh);
        return;
    }
    maxSpeed_ = kmh;
}

void CarController::setMaxReverseSpeed(float kmh) {
    if (!finitePositive(kmh)) {
        Log::error("CarController on {}: maximum reverse speed must be positive, got {}", gameObject().path(),
                   kmh);
        return;
    }
    maxReverseSpeed_ = kmh;
}

void CarController::setBrakeTorque(float newtonMetres) {
    if (!(newtonMetres >= 0)) {
        Log::error("CarController on {}: brake torque must not be negative, got {}", gameObject().path(),
                   newtonMetres);
        return;
    }
    brakeTorque_ = newtonMetres;
}

void CarController::setBrakeInput(float amount) {
    brakeInput_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void CarController::setHandbrakeTorque(float newtonMetres) {
    if (!(newtonMetres >= 0)) {
        Log::error("CarController on {}: handbrake torque must not be negative, got {}", gameObject().path(),
                   newtonMetres);
        return;
    }
    handbrakeTorque_ = newtonMetres;
}

void CarController::setMaxSteerAngle(float degrees) {
    maxSteerAngle_ = std::clamp(degrees, 0.0f, 80.0f);
    highSpeedSteerAngle_ = std::min(highSpeedSteerAngle_, maxSteerAngle_);
}

bool CarController::isKinematic() const {
    return body_ && body_->isKinematic();
}

void CarController::setKinematic(bool kinematic) {
    if (!body_) {
        Log::error("CarController on {}: no Rigidbody to make kinematic", gameObject().path());
        return;
    }
    body_->setIsKinematic(kinematic);
    if (kinematic) {
        chassis_.release();
    }
}

void CarController::setWheels(std::vector<VehicleWheel> wheels) {
    wheels_ = std::move(wheels);
    validate();
    visualsFound_ = false;
}

float CarController::speed() const {
    btRigidBody* b = chassis_.vehicle() ? chassis_.body() : nullptr;
    if (!b || !body_ || body_->isKinematic()) {
        return 0;
    }
    const Vector3 v = body_->velocity();
    return Vector3::dot(v, transform().forward()) * 3.6f;
}

bool CarController::isGrounded() const {
    for (int i = 0; i < chassis_.wheelCount(); ++i) {
        if (chassis_.wheelInContact(i)) {
            return true;
        }
    }
    return false;
}

void CarController::setDriverInput(float steer, float throttle, bool handbrake) {
    aiFresh_ = true;
    aiSteer_ = std::isnan(steer) ? 0.0f : std::clamp(steer, -1.0f, 1.0f);
    aiThrottle_ = std::isnan(throttle) ? 0.0f : std::clamp(throttle, -1.0f, 1.0f);
    aiHandbrake_ = handbrake;
}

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
    playerSteer_ = 0;
    playerThrottle_ = 0;
    playerHandbrake_ = false;
    Engine* engine = Engine::currentOrNull();
    InputSystem* input = engine ? engine->service<InputSystem>() : nullptr;
    if (!canControl_ || !input) {
        return;
    }
    const CarKitSettings* settings = CarKitSettings::current();
    const bool touch = settings && settings->controllerType() == CarKitSettings::Touch;
    playerSteer_ = std::clamp(input->getAxis(touch ? touchSteerAxis_ : steerAxis_), -1.0f, 1.0f);
    playerThrottle_ = std::clamp(input->getAxis(touch ? touchThrottleAxis_ : throttleAxis_), -1.0f, 1.0f);
    playerHandbrake_ = input->getButton(touch ? touchHandbrakeButton_ : handbrakeButton_);
}

void CarController::fixedUpdate() {
    if (!body_) {
        return;
    }
    chassis_.prepare(*body_, wheels_, rollInfluence_);
    readPlayerInput();
}

void CarController::vehicleStep(btDiscreteDynamicsWorld& world, float seconds) {
    btRaycastVehicle* vehicle = chassis_.live(world);
    const bool aiDriving = aiFresh_;
    aiFresh_ = false;
    if (!vehicle || !body_ || seconds <= 0) {
        return;
    }
    btRigidBody& body = *chassis_.body();
    float steer = 0;
    float throttle = 0;
    bool handbrake = false;
    if (aiDriving) {
        steer = aiSteer_;
        throttle = aiThrottle_;
        handbrake = aiHandbrake_;
    } else if (canControl_) {
        steer = playerSteer_;
        throttle = playerThrottle_;
        handbrake = playerHandbrake_;
    }
    steerInput_ = steer;
    throttleInput_ = throttle;
    const bool driven = aiDriving || canControl_;

    // A resting chassis may have gone to sleep; a driver's input wakes it.
    if (std::fabs(throttle) > 0.01f || std::fabs(steer) > 0.01f) {
        body.activate(true);
    }
    const btVector3 forward = body.getWorldTransform().getBasis().getColumn(2);
    const float forwardSpeed = body.getLinearVelocity().dot(forward);
    const float speedKmh = forwardSpeed * 3.6f;

    // Steering narrows with speed and turns at a finite rate.
    const float limit = Mathf::lerp(maxSteerAngle_, highSpeedSteerAngle_,
                                    Mathf::clamp01(std::fabs(speedKmh) / highSpeedSteerSpeed_));
    steerAngle_ = Mathf::moveTowards(steerAngle_, steer * limit, steerSpeed_ * seconds);

    float drive = 0;
    float brake = brakeInput_;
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
    // Nobody at the wheel: the parking brake holds the car.
    const bool parked = !driven;

    int drivenCount = 0;
    for (const VehicleWheel& w : wheels_) {
        drivenCount += w.driven ? 1 : 0;
    }
    for (int i = 0; i < vehicle->getNumWheels() && i < static_cast<int>(wheels_.size()); ++i) {
        const VehicleWheel& w = wheels_[static_cast<std::size_t>(i)];
        float brakeForce = 0;
        if (w.braked) {
            brakeForce += brakeTorque_ * brake / w.radius;
            // The handbrake works on the rear (unsteered) wheels; parked, every braked wheel holds.
            if ((handbrake && !w.steered) || parked) {
                brakeForce += handbrakeTorque_ / w.radius;
            }
        }
        float engineForce = 0;
        if (w.driven && drivenCount > 0 && brakeForce <= 0) {
            engineForce = drive * engineTorque_ / (w.radius * static_cast<float>(drivenCount));
        }
        // Bullet takes the brake as the largest rolling-friction impulse of the step.
        const float grip = vehicles::tyreGrip(vehicle->getWheelInfo(i));
        engineForce = std::clamp(engineForce, -grip, grip);
        brakeForce = std::min(brakeForce, grip);
        vehicle->applyEngineForce(engineForce, i);
        vehicle->setBrake(brakeForce * seconds, i);
        vehicle->setSteeringValue(w.steered ? steerAngle_ * Mathf::Deg2Rad : 0.0f, i);
    }

    vehicles::applyResistance(body, rollingResistance_, dragCoefficient_, isGrounded(), seconds);
    vehicles::applyAntiRoll(*vehicle, body, antiRoll_, seconds);
    vehicle->updateVehicle(seconds);
}

void CarController::lateUpdate() {
    if (!visualsFound_) {
        visualsFound_ = true;
        visuals_ = VehicleChassis::findVisuals(gameObject(), wheels_, "CarController");
    }
    chassis_.placeVisuals(visuals_, transform().rotation());
}

} // namespace engine
