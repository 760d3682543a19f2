#pragma once
// A car on the raycast vehicle of the physics module: the object's Rigidbody is the chassis (give it
// the car's mass, e.g. 1200 kg, and solid colliders), the wheels are data. Every fixed step the car
// reads its driver (the player's input while it is under control, or its AiCarController), steers,
// drives and brakes, and the vehicle is stepped inside the physics step; after the frame's updates the
// wheel visuals are moved to the wheels' poses.
//
// Realism aids: side forces act near the axle height (`rollInfluence`), anti-roll bars couple the
// springs of each axle, rolling resistance and air drag slow a coasting car, steering narrows with
// speed, engine force fades out at `maxSpeed`. A car with nobody driving it (not under control, no
// enabled AI) holds its parking brake.
//
// Kinematic switch: a kinematic chassis drops the vehicle; the wheels stop where they are and the car
// only moves when game code moves it.
//
// Units: torques N·m, speeds km/h, angles degrees, steering speed degrees per second. Inputs: steer
// -1 (left) .. 1 (right), throttle -1 (reverse/brake) .. 1, brake input 0..1.
//
// Scene data fields: "wheels" (array of VehicleWheel records), "engineOn", "canControl" (bool),
// "engineTorque", "maxSpeed", "maxReverseSpeed", "maxSteerAngle", "highSpeedSteerAngle",
// "highSpeedSteerSpeed", "steerSpeed", "brakeTorque", "brakeInput", "handbrakeTorque", "antiRoll"
// (spring rate per unit mass, 1/s^2), "rollInfluence" (0..1), "dragCoefficient" (N per (m/s)^2),
// "rollingResistance" (fraction of weight), "steerAxis", "throttleAxis", "handbrakeButton" (keyboard
// controller names), "touchSteerAxis", "touchThrottleAxis", "touchHandbrakeButton" (on-screen names).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicles/VehicleChassis.h"
#include "engine/vehicles/VehicleWheel.h"
#include "engine/vehicles/VehicleWorld.h"

#include <string>
#include <vector>

namespace engine {

class Rigidbody;
class Transform;

class CarController final : public Component, public VehicleDriver {
public:
    CarController();
    ~CarController() override;

    bool engineOn() const { return engineOn_; }
    void setEngineOn(bool on) { engineOn_ = on; }
    // Only a car under control reads the player's input.
    bool canControl() const { return canControl_; }
    void setCanControl(bool can) { canControl_ = can; }
    float engineTorque() const { return engineTorque_; }
    void setEngineTorque(float newtonMetres);
    float maxSpeed() const { return maxSpeed_; }
    void setMaxSpeed(float kmh);
    float maxReverseSpeed() const { return maxReverseSpeed_; }
    void setMaxReverseSpeed(float kmh);
    float brakeTorque() const { return brakeTorque_; }
    void setBrakeTorque(float newtonMetres);
    // A brake held from outside the driver (0..1; larger values count as 1).
    float brakeInput() const { return brakeInput_; }
    void setBrakeInput(float amount);
    float handbrakeTorque() const { return handbrakeTorque_; }
    void setHandbrakeTorque(float newtonMetres);
    float maxSteerAngle() const { return maxSteerAngle_; }
    void setMaxSteerAngle(float degrees);

    // Chassis kinematic (true) or simulated. Without a Rigidbody this logs an error.
    bool isKinematic() const;
    void setKinematic(bool kinematic);

    // Signed speed along the car's forward axis, km/h (0 while there is no live vehicle).
    float speed() const;
    float currentSteerAngle() const { return steerAngle_; }
    // Any wheel touching the ground after the last step.
    bool isGrounded() const;
    bool wheelInContact(int wheel) const { return chassis_.wheelInContact(wheel); }
    const std::vector<VehicleWheel>& wheels() const { return wheels_; }
    void setWheels(std::vector<VehicleWheel> wheels);
    // The driver input of the AI for the coming physics step; it takes precedence over the player's.
    void setDriverInput(float steer, float throttle, bool handbrake);
    // Names of the player's inputs: the keyboard set and the touch set (CarKitSettings picks).
    void setKeyboardInputs(std::string steerAxis, std::string throttleAxis, std::string handbrakeButton);
    void setTouchInputs(std::string steerAxis, std::string throttleAxis, std::string handbrakeButton);
    // The inputs the last step used.
    float steerInput() const { return steerInput_; }
    float throttleInput() const { return throttleInput_; }

    template <class D>
    static void describe(D& d) {
        d.field("wheels", &CarController::wheels_);
        d.field("engineOn", &CarController::engineOn_);
        d.field("canControl", &CarController::canControl_);
        d.field("engineTorque", &CarController::engineTorque_);
        d.field("maxSpeed", &CarController::maxSpeed_);
        d.field("maxReverseSpeed", &CarController::maxReverseSpeed_);
        d.field("maxSteerAngle", &CarController::maxSteerAngle_);
        d.field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle_);
        d.field("highSpeedSteerSpeed", &CarController::highSpeedSteerSpeed_);
        d.field("steerSpeed", &CarController::steerSpeed_);
        d.field("brakeTorque", &CarController::brakeTorque_);
        d.field("brakeInput", &CarController::brakeInput_);
        d.field("handbrakeTorque", &CarController::handbrakeTorque_);
        d.field("antiRoll", &CarController::antiRoll_);
        d.field("rollInfluence", &CarController::rollInfluence_);
        d.field("dragCoefficient", &CarController::dragCoefficient_);
        d.field("rollingResistance", &CarController::rollingResistance_);
        d.field("steerAxis", &CarController::steerAxis_);
        d.field("throttleAxis", &CarController::throttleAxis_);
        d.field("handbrakeButton", &CarController::handbrakeButton_);
        d.field("touchSteerAxis", &CarController::touchSteerAxis_);
        d.field("touchThrottleAxis", &CarController::touchThrottleAxis_);
        d.field("touchHandbrakeButton", &CarController::touchHandbrakeButton_);
        d.method("setEngineOn", &CarController::setEngineOn);
        d.method("setCanControl", &CarController::setCanControl);
        d.method("setKinematic", &CarController::setKinematic);
        d.method("setBrakeInput", &CarController::setBrakeInput);
        d.method("setBrakeTorque", &CarController::setBrakeTorque);
        d.method("setEngineTorque", &CarController::setEngineTorque);
        d.method("setMaxSpeed", &CarController::setMaxSpeed);
    }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void lateUpdate() override;

private:
    void vehicleStep(btDiscreteDynamicsWorld& world, float seconds) override;
    void validate();
    void readPlayerInput();

    std::vector<VehicleWheel> wheels_;
    bool engineOn_ = true;
    bool canControl_ = true;
    float engineTorque_ = 1500;
    float maxSpeed_ = 140;
    float maxReverseSpeed_ = 30;
    float maxSteerAngle_ = 35;
    float highSpeedSteerAngle_ = 8;
    float highSpeedSteerSpeed_ = 120;
    float steerSpeed_ = 120;
    float brakeTorque_ = 3000;
    float brakeInput_ = 0;
    float handbrakeTorque_ = 4000;
    float antiRoll_ = 15;
    float rollInfluence_ = 0.1f;
    float dragCoefficient_ = 0.4f;
    float rollingResistance_ = 0.015f;
    std::string steerAxis_ = "Horizontal";
    std::string throttleAxis_ = "Vertical";
    std::string handbrakeButton_ = "Jump";
    std::string touchSteerAxis_ = "Horizontal";
    std::string touchThrottleAxis_ = "Vertical";
    std::string touchHandbrakeButton_ = "Jump";

    Ref<Rigidbody> body_;
    VehicleChassis chassis_;
    std::vector<Ref<Transform>> visuals_;
    bool visualsFound_ = false;
    bool registered_ = false;
    float steerAngle_ = 0;
    float playerSteer_ = 0;
    float playerThrottle_ = 0;
    bool playerHandbrake_ = false;
    bool aiFresh_ = false;
    float aiSteer_ = 0;
    float aiThrottle_ = 0;
    bool aiHandbrake_ = false;
    float steerInput_ = 0;
    float throttleInput_ = 0;
};

} // namespace engine
