#pragma once
// A motorbike on the raycast vehicle of the physics module: the object's Rigidbody is the chassis
// (e.g. 200 kg with its rider), two wheels in line are data. A raycast vehicle on two wheels has
// nothing to hold it up, so a stabiliser turns the chassis about its forward axis toward the lean
// the turn needs (the lean of a real bike for its speed and steering, at most `maxLeanAngle`), which
// also brings it back up after a knock. A bike that lies on its side anyway (beyond 70 degrees for
// `recoverDelay` seconds) is stood up where it is.
//
// The driver is its BikeControl (player input in a control mode) or game code through
// setDriverInput; without input for a step it holds its brake. Kinematic chassis: no simulation,
// wheels frozen.
//
// Units: torques N·m, speeds km/h, angles degrees, lean response 1/s, seconds.
//
// Scene data fields: "wheels" (VehicleWheel records, front first), "engineOn", "engineTorque",
// "maxSpeed", "maxReverseSpeed", "maxSteerAngle", "highSpeedSteerAngle", "highSpeedSteerSpeed",
// "steerSpeed", "brakeTorque", "brakeInput", "maxLeanAngle", "leanResponse",
// "recoverDelay", "rollInfluence", "dragCoefficient", "rollingResistance".

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicles/VehicleChassis.h"
#include "engine/vehicles/VehicleWheel.h"
#include "engine/vehicles/VehicleWorld.h"

#include <vector>

namespace engine {

class Rigidbody;
class Transform;

class BikeController final : public Component, public VehicleDriver {
public:
    BikeController();
    ~BikeController() override;

    bool engineOn() const { return engineOn_; }
    void setEngineOn(bool on) { engineOn_ = on; }
    float engineTorque() const { return engineTorque_; }
    void setEngineTorque(float newtonMetres);
    float maxSpeed() const { return maxSpeed_; }
    void setMaxSpeed(float kmh);
    float brakeTorque() const { return brakeTorque_; }
    void setBrakeTorque(float newtonMetres);
    float brakeInput() const { return brakeInput_; }
    void setBrakeInput(float amount);
    float maxSteerAngle() const { return maxSteerAngle_; }
    float maxLeanAngle() const { return maxLeanAngle_; }
    bool isKinematic() const;
    void setKinematic(bool kinematic);

    // Input for the coming physics step: steer -1..1 (right positive), throttle -1..1, brake.
    void setDriverInput(float steer, float throttle, bool brake);

    // Signed speed along the bike's forward axis, km/h.
    float speed() const;
    // Current lean, degrees, positive to the right (0 upright).
    float leanAngle() const;
    float currentSteerAngle() const { return steerAngle_; }
    bool isGrounded() const;
    const std::vector<VehicleWheel>& wheels() const { return wheels_; }
    void setWheels(std::vector<VehicleWheel> wheels);

    template <class D>
    static void describe(D& d) {
        d.field("wheels", &BikeController::wheels_);
        d.field("engineOn", &BikeController::engineOn_);
        d.field("engineTorque", &BikeController::engineTorque_);
        d.field("maxSpeed", &BikeController::maxSpeed_);
        d.field("maxReverseSpeed", &BikeController::maxReverseSpeed_);
        d.field("maxSteerAngle", &BikeController::maxSteerAngle_);
        d.field("highSpeedSteerAngle", &BikeController::highSpeedSteerAngle_);
        d.field("highSpeedSteerSpeed", &BikeController::highSpeedSteerSpeed_);
        d.field("steerSpeed", &BikeController::steerSpeed_);
        d.field("brakeTorque", &BikeController::brakeTorque_);
        d.field("brakeInput", &BikeController::brakeInput_);
        d.field("maxLeanAngle", &BikeController::maxLeanAngle_);
        d.field("leanResponse", &BikeController::leanResponse_);
        d.field("recoverDelay", &BikeController::recoverDelay_);
        d.field("rollInfluence", &BikeController::rollInfluence_);
        d.field("dragCoefficient", &BikeController::dragCoefficient_);
        d.field("rollingResistance", &BikeController::rollingResistance_);
        d.method("setEngineOn", &BikeController::setEngineOn);
        d.method("setKinematic", &BikeController::setKinematic);
        d.method("setBrakeInput", &BikeController::setBrakeInput);
        d.method("setMaxSpeed", &BikeController::setMaxSpeed);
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
    void standUp();

    std::vector<VehicleWheel> wheels_;
    bool engineOn_ = true;
    float engineTorque_ = 350;
    float maxSpeed_ = 110;
    float maxReverseSpeed_ = 10;
    float maxSteerAngle_ = 30;
    float highSpeedSteerAngle_ = 6;
    float highSpeedSteerSpeed_ = 90;
    float steerSpeed_ = 90;
    float brakeTorque_ = 900;
    float brakeInput_ = 0;
    float maxLeanAngle_ = 40;
    // 1/s: the lean closes its gap to the wanted lean at this rate.
    float leanResponse_ = 6;
    float recoverDelay_ = 2;
    float rollInfluence_ = 0.05f;
    float dragCoefficient_ = 0.25f;
    float rollingResistance_ = 0.015f;

    Ref<Rigidbody> body_;
    VehicleChassis chassis_;
    std::vector<Ref<Transform>> visuals_;
    bool visualsFound_ = false;
    bool registered_ = false;
    float steerAngle_ = 0;
    bool inputFresh_ = false;
    float steer_ = 0;
    float throttle_ = 0;
    bool brake_ = false;
    float fallenFor_ = 0;
    bool standUpDue_ = false;
};

} // namespace engine
