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

#include "engine/vehicles/DriverInput.h"
#include "engine/vehicles/VehicleController.h"
#include "engine/vehicles/VehicleWheel.h"

#include <string>
#include <vector>

namespace engine {

class CarController final : public VehicleController {
public:
    CarController();

    // Only a car under control reads the player's input.
    bool canControl() const { return canControl_; }
    void setCanControl(bool can) { canControl_ = can; }
    float maxReverseSpeed() const { return maxReverseSpeed_; }
    void setMaxReverseSpeed(float kmh);
    float handbrakeTorque() const { return handbrakeTorque_; }
    void setHandbrakeTorque(float newtonMetres);
    void setMaxSteerAngle(float degrees);

    bool wheelInContact(int wheel) const { return chassis_.wheelInContact(wheel); }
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
        describeDrive(d);
        d.field("handbrakeTorque", &CarController::handbrakeTorque_, unit("N·m"));
        d.field("antiRoll", &CarController::antiRoll_, unit("1/s² per unit mass"));
        d.field("rollInfluence", &CarController::rollInfluence_, unit("fraction"));
        d.field("dragCoefficient", &CarController::dragCoefficient_, unit("N per (m/s)²"));
        d.field("rollingResistance", &CarController::rollingResistance_, unit("fraction of weight"));
        // Input names of the keyboard controller, then of the on-screen one.
        d.field("steerAxis", &CarController::steerAxis_);
        d.field("throttleAxis", &CarController::throttleAxis_);
        d.field("handbrakeButton", &CarController::handbrakeButton_);
        d.field("touchSteerAxis", &CarController::touchSteerAxis_);
        d.field("touchThrottleAxis", &CarController::touchThrottleAxis_);
        d.field("touchHandbrakeButton", &CarController::touchHandbrakeButton_);
        d.method("setCanControl", &CarController::setCanControl);
        d.method("setBrakeTorque", &CarController::setBrakeTorque);
        d.method("setEngineTorque", &CarController::setEngineTorque);
    }

private:
    void fixedUpdate() override;
    void vehicleStep(btDiscreteDynamicsWorld& world, float seconds) override;
    void validateWheel(VehicleWheel& wheel, const std::string& path, std::size_t index) override;
    void validateKit(const std::string& path) override;
    void readPlayerInput();

    bool canControl_ = true;
    float handbrakeTorque_ = 4000;
    float antiRoll_ = 15;
    std::string steerAxis_ = "Horizontal";
    std::string throttleAxis_ = "Vertical";
    std::string handbrakeButton_ = "Jump";
    std::string touchSteerAxis_ = "Horizontal";
    std::string touchThrottleAxis_ = "Vertical";
    std::string touchHandbrakeButton_ = "Jump";

    DriverInput player_;
    bool aiFresh_ = false;
    DriverInput ai_;
    float steerInput_ = 0;
    float throttleInput_ = 0;
};

} // namespace engine
