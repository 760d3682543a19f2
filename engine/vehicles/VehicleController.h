#pragma once
// What cars and motorbikes have in common: the object's Rigidbody is the chassis of a raycast vehicle
// (VehicleChassis), stepped by the VehicleWorld while the controller is enabled; engine, brake and
// steering data; the drive, brake and steering of each wheel inside the step; the wheel visuals moved
// to the wheels' poses after the frame's updates; and the speed readout. CarController and
// BikeController add their driver, their realism aids and their defaults. Not a component type of
// its own.
//
// Kinematic switch: a kinematic chassis drops the vehicle; the wheels stop where they are and the
// vehicle only moves when game code moves it.
//
// Units: torques N·m, speeds km/h, angles degrees, steering speed degrees per second.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicles/VehicleChassis.h"
#include "engine/vehicles/VehicleWheel.h"
#include "engine/vehicles/VehicleWorld.h"

#include <cstddef>
#include <string>
#include <vector>

class btRaycastVehicle;
class btRigidBody;

namespace engine {

class VehicleController : public Component, public VehicleDriver {
public:
    ~VehicleController() override;

    bool engineOn() const { return engineOn_; }
    void setEngineOn(bool on) { engineOn_ = on; }
    float engineTorque() const { return engineTorque_; }
    void setEngineTorque(float newtonMetres);
    float maxSpeed() const { return maxSpeed_; }
    void setMaxSpeed(float kmh);
    float brakeTorque() const { return brakeTorque_; }
    void setBrakeTorque(float newtonMetres);
    // A brake held from outside the driver (0..1; larger values count as 1).
    float brakeInput() const { return brakeInput_; }
    void setBrakeInput(float amount);
    float maxSteerAngle() const { return maxSteerAngle_; }

    // Chassis kinematic (true) or simulated. Without a Rigidbody this logs an error.
    bool isKinematic() const;
    void setKinematic(bool kinematic);

    // Signed speed along the vehicle's forward axis, km/h (0 while there is no live vehicle).
    float speed() const;
    float currentSteerAngle() const { return steerAngle_; }
    // Any wheel touching the ground after the last step.
    bool isGrounded() const;
    const std::vector<VehicleWheel>& wheels() const { return wheels_; }
    void setWheels(std::vector<VehicleWheel> wheels);

protected:
    // A kit's defaults; the wheel sizes and top speed also stand in for bad scene data.
    struct Defaults {
        float engineTorque;
        float maxSpeed;
        float maxReverseSpeed;
        float maxSteerAngle;
        float highSpeedSteerAngle;
        float highSpeedSteerSpeed;
        float steerSpeed;
        float brakeTorque;
        float rollInfluence;
        float dragCoefficient;
        float wheelRadius;
        float suspensionRestLength;
        float suspensionStiffness;
    };
    // Extra brake torque (N·m) on the braked wheels, by whether they steer (handbrake, parking brake).
    struct BrakeHold {
        float steered = 0;
        float unsteered = 0;
    };

    // `kind` names the controller in logged errors.
    VehicleController(const char* kind, const Defaults& defaults);

    // The drive fields both kits have (in the order their scene data lists them) and the operations
    // both offer by name.
    template <class D>
    static void describeDrive(D& d) {
        d.field("engineTorque", &VehicleController::engineTorque_, unit("N·m"));
        d.field("maxSpeed", &VehicleController::maxSpeed_, unit("km/h"));
        d.field("maxReverseSpeed", &VehicleController::maxReverseSpeed_, unit("km/h"));
        d.field("maxSteerAngle", &VehicleController::maxSteerAngle_, unit("degrees"));
        d.field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle_, unit("degrees"));
        d.field("highSpeedSteerSpeed", &VehicleController::highSpeedSteerSpeed_, unit("km/h"));
        d.field("steerSpeed", &VehicleController::steerSpeed_, unit("degrees/s"));
        d.field("brakeTorque", &VehicleController::brakeTorque_, unit("N·m"));
        d.field("brakeInput", &VehicleController::brakeInput_, unit("0..1"));
        d.method("setEngineOn", &VehicleController::setEngineOn);
        d.method("setKinematic", &VehicleController::setKinematic);
        d.method("setBrakeInput", &VehicleController::setBrakeInput);
        d.method("setMaxSpeed", &VehicleController::setMaxSpeed);
    }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

    // Brings out-of-range data back into range, logging what a scene got wrong.
    void validate();
    // The kit's own checks: of one wheel (after its sizes), and of its other data (after maxSpeed).
    virtual void validateWheel(VehicleWheel& wheel, const std::string& path, std::size_t index) = 0;
    virtual void validateKit(const std::string& path) = 0;
    static bool finitePositive(float v);

    // Before the step: (re)builds the vehicle for the chassis body and the wheels.
    void prepareChassis();

    // Inside the step. A driver's input wakes a chassis that has gone to sleep; the forward speed
    // of the chassis, m/s.
    static float wake(btRigidBody& body, float steer, float throttle);
    // Steering narrows from maxSteerAngle to highSpeedSteerAngle as the speed nears
    // highSpeedSteerSpeed.
    float steerLimit(float speedKmh) const;
    // Turns the steering toward `steer` (-1..1) of `limit` degrees at steerSpeed.
    void turnSteering(float steer, float limit, float seconds);
    // The share of engine force (-1..1) the throttle asks for at `forwardSpeed` (m/s), tapered at the
    // top speeds; a throttle against the motion raises `brake` instead.
    float driveShare(float throttle, float forwardSpeed, float& brake) const;
    // Engine force, brake and steering of each wheel for the step, within the grip of its tyre.
    void driveWheels(btRaycastVehicle& vehicle, float drive, float brake, BrakeHold hold,
                     float seconds) const;

    std::vector<VehicleWheel> wheels_;
    bool engineOn_ = true;
    float engineTorque_;
    float maxSpeed_;
    float maxReverseSpeed_;
    float maxSteerAngle_;
    float highSpeedSteerAngle_;
    float highSpeedSteerSpeed_;
    float steerSpeed_;
    float brakeTorque_;
    float brakeInput_ = 0;
    float rollInfluence_;
    float dragCoefficient_;
    float rollingResistance_ = 0.015f;

    Ref<Rigidbody> body_;
    VehicleChassis chassis_;
    float steerAngle_ = 0;

private:
    const char* kind_;
    Defaults defaults_;
    std::vector<Ref<Transform>> visuals_;
    bool visualsFound_ = false;
    bool registered_ = false;
};

} // namespace engine
