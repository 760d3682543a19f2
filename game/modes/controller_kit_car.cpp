/*
 * Hands the player from one car to another and keeps the cameras in step. The kit camera doubles
 * as the record of which car is being driven: changeVehicle() reads it to find the car to switch
 * off, then points it at the new one. The level calls wrap that switch with showing and hiding the
 * cameras, while the speed and body calls work on the configured vehicle, whichever car is driven.
 */
#include "game/modes/controller_kit_car.h"

#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/modes/VehicleCamera.h"

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/CarKitSettings.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"controller_kit_car",
                                                     [] { controller_kit_car::instance.reset(); }};

void setActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) {
        go->setActive(on);
    }
}
} // namespace

engine::CarController* controller_kit_car::carOf(engine::GameObject* go) {
    return go ? go->getComponent<engine::CarController>() : nullptr;
}

void controller_kit_car::awake() {
    instance = this;
    if (zCont) {
        startSequence(controllerTypeSequence());
    }
    if (startFromCar) {
        EnableDisable_camera(true);
        changeVehicle(vehicle.get());
    }
}

void controller_kit_car::start() {
    vehicleSpecs();
}

void controller_kit_car::onDestroy() {
    // A later instance may have taken the slot, so it is cleared only while it still points here.
    if (instance.get() == this) {
        instance.reset();
    }
}

engine::Sequence controller_kit_car::controllerTypeSequence() {
    // The kit's settings may not exist yet when awake() starts this, so the choice of controls
    // waits for them.
    co_await engine::waitUntil([] { return engine::CarKitSettings::current() != nullptr; });
    if (statics_::platformPc()) {
        engine::CarKitSettings::current()->setControllerType(engine::CarKitSettings::Keyboard);
    } else {
        engine::CarKitSettings::current()->setControllerType(engine::CarKitSettings::Touch);
        engine::Log::info("1");
    }
}

engine::GameObject* controller_kit_car::currentCar() const {
    return kitCam && kitCam->playerCar() ? &kitCam->playerCar()->gameObject() : nullptr;
}

void controller_kit_car::changeVehicle(engine::GameObject* g) {
    // The old car must be looked up before setPlayerCar() below overwrites the record. Choosing
    // the car already driven skips the switch-off.
    if (engine::GameObject* old = currentCar(); old && old != g) {
        disableCar(old);
    }
    // With null the driven car is switched off and nothing replaces it; both cameras keep their
    // targets.
    if (!g) {
        return;
    }
    if (kitCam) {
        kitCam->setPlayerCar(&g->transform());
    }
    if (auto* car = carOf(g)) {
        car->setEngineOn(true);
        car->setCanControl(true);
        // Releases the brake input that stopThisCar() may have left at StopTorque.
        car->setBrakeInput(0);
        car->setKinematic(false);
    }
    if (vehicleCamera) {
        if (auto* cam = vehicleCamera->getComponent<VehicleCamera>()) {
            cam->target = &g->transform();
        }
    }
}

void controller_kit_car::disableCar(engine::GameObject* car) {
    if (auto* c = carOf(car)) {
        c->setEngineOn(false);
        c->setCanControl(false);
        c->setKinematic(true);
    }
}

void controller_kit_car::stopThisCar(engine::GameObject* go) {
    if (auto* c = carOf(go)) {
        c->setBrakeInput(StopTorque);
        c->setBrakeTorque(StopTorque);
    }
}

// Switches only the physics body: true makes it simulated, false kinematic. Engine and control
// stay as they were.
void controller_kit_car::carActive(bool val) {
    if (auto* c = carOf(vehicle.get())) {
        c->setKinematic(!val);
    }
}

void controller_kit_car::EnableDisable_camera(bool val) {
    setActive(kitCam1, val);
    setActive(vehicleCamera, val);
}

// The speed goes to the car unconverted, so it is in the unit of setMaxSpeed(), not that of
// speedValue. A later vehicleSpecs() overwrites it.
void controller_kit_car::changeVehicleSpeed(float tor, float speed) {
    if (auto* c = carOf(vehicle.get())) {
        c->setEngineTorque(tor);
        c->setMaxSpeed(speed);
    }
}

void controller_kit_car::startCarLevel(engine::GameObject* car) {
    changeVehicle(car);
    EnableDisable_camera(true);
}

void controller_kit_car::endCarLevel() {
    EnableDisable_camera(false);
}

void controller_kit_car::vehicleSpecs() {
    speedValue = BaseSpeed + SpeedPerItem * static_cast<float>(playerPrefz::getCurrentGun());
    if (auto* c = carOf(vehicle.get())) {
        // Metres per second to km/h: item 2 gives 23 + 3 x 2 = 29 m/s, so 104.4.
        c->setMaxSpeed(speedValue * 3.6f);
    }
}

} // namespace game
