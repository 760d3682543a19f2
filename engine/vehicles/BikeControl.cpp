/*
 * Feeds a bike the player's input once per fixed step. awake and setControlMode both keep the mode
 * within 0..2, so fixedUpdate only has to tell 0 and 2 apart from simple.
 */
#include "engine/vehicles/BikeControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/vehicles/BikeController.h"
#include "engine/vehicles/DriverInput.h"

namespace engine {

// A bad loaded mode is replaced, not refused as in setControlMode, because there is no earlier
// valid mode to keep.
void BikeControl::awake() {
    if (controlMode_ < None || controlMode_ > Touch) {
        Log::error("BikeControl on {}: controlMode must be 0, 1 or 2, got {}; using 1", gameObject().path(),
                   controlMode_);
        controlMode_ = Simple;
    }
}

void BikeControl::setControlMode(int mode) {
    if (mode < None || mode > Touch) {
        Log::error("BikeControl on {}: control mode must be 0, 1 or 2, got {}", gameObject().path(), mode);
        return;
    }
    controlMode_ = mode;
}

BikeController* BikeControl::bike() const {
    if (BikeController* b = bike_.get()) {
        return b;
    }
    return gameObject().getComponentInParent<BikeController>();
}

void BikeControl::fixedUpdate() {
    BikeController* b = bike();
    if (!b || controlMode_ == None) {
        return;
    }
    const bool touch = controlMode_ == Touch;
    // Without a result nothing is sent, and as BikeController uses an input for one physics step
    // only, it then holds its brake.
    if (const auto in = DriverInput::player(touch ? touchSteerAxis_ : steerAxis_,
                                            touch ? touchThrottleAxis_ : throttleAxis_,
                                            touch ? touchBrakeButton_ : brakeButton_)) {
        b->setDriverInput(in->steer, in->throttle, in->brake);
    }
}

} // namespace engine
