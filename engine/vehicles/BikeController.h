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

#include "engine/vehicles/DriverInput.h"
#include "engine/vehicles/VehicleController.h"
#include "engine/vehicles/VehicleWheel.h"

#include <string>
#include <vector>

namespace engine {

class BikeController final : public VehicleController {
public:
    BikeController();

    float maxLeanAngle() const { return maxLeanAngle_; }

    // Input for the coming physics step: steer -1..1 (right positive), throttle -1..1, brake.
    void setDriverInput(float steer, float throttle, bool brake);

    // Current lean, degrees, positive to the right (0 upright).
    float leanAngle() const;

    template <class D>
    static void describe(D& d) {
        // Front first.
        d.field("wheels", &BikeController::wheels_);
        d.field("engineOn", &BikeController::engineOn_);
        describeDrive(d);
        d.field("maxLeanAngle", &BikeController::maxLeanAngle_, unit("degrees"));
        d.field("leanResponse", &BikeController::leanResponse_, unit("1/s"));
        d.field("recoverDelay", &BikeController::recoverDelay_, unit("s"));
        d.field("rollInfluence", &BikeController::rollInfluence_, unit("fraction"));
        d.field("dragCoefficient", &BikeController::dragCoefficient_, unit("N per (m/s)²"));
        d.field("rollingResistance", &BikeController::rollingResistance_, unit("fraction of weight"));
    }

private:
    void fixedUpdate() override;
    void vehicleStep(btDiscreteDynamicsWorld& world, float seconds) override;
    void validateWheel(VehicleWheel& wheel, const std::string& path, std::size_t index) override;
    void validateKit(const std::string& path) override;
    void standUp();

    float maxLeanAngle_ = 40;
    // 1/s: the lean closes its gap to the wanted lean at this rate.
    float leanResponse_ = 6;
    float recoverDelay_ = 2;

    bool inputFresh_ = false;
    DriverInput input_;
    float fallenFor_ = 0;
    bool standUpDue_ = false;
};

} // namespace engine
