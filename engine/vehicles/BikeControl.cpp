#include "engine/vehicles/BikeControl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/vehicles/BikeController.h"

#include <algorithm>

namespace engine {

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
    Engine* engine = Engine::currentOrNull();
    InputSystem* input = engine ? engine->service<InputSystem>() : nullptr;
    if (!b || !input || controlMode_ == None) {
        return;
    }
    const bool touch = controlMode_ == Touch;
    b->setDriverInput(std::clamp(input->getAxis(touch ? touchSteerAxis_ : steerAxis_), -1.0f, 1.0f),
                      std::clamp(input->getAxis(touch ? touchThrottleAxis_ : throttleAxis_), -1.0f, 1.0f),
                      input->getButton(touch ? touchBrakeButton_ : brakeButton_));
}

} // namespace engine
