#pragma once
// The game's hand on the car kit: which car the player drives (engine, control and a simulated body for
// it; engine off, no control and a kinematic body for the one it leaves), the two car cameras (the
// kit's rig and the game's follow camera) and the main car's top speed by the selected main item.
//
// The speed value is in metres per second (23 + 3 per item step) and becomes the car's maxSpeed in
// km/h.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/vehicles/CarCameraRig.h"

namespace engine {
class CarController;
}

namespace game {

class controller_kit_car : public engine::Component {
public:
    static constexpr float BaseSpeed = 23;
    static constexpr float SpeedPerItem = 3;
    static constexpr float StopTorque = 100000000;

    // Last one wins.
    inline static engine::Ref<controller_kit_car> instance;

    bool zCont = false;
    engine::Ref<engine::GameObject> kitCam1;
    engine::Ref<engine::CarCameraRig> kitCam;
    engine::Ref<engine::GameObject> vehicleCamera;
    engine::Ref<engine::GameObject> vehicle;
    bool startFromCar = false;
    // The last value vehicleSpecs() gave, m/s.
    float speedValue = 0;

    template <class D>
    static void describe(D& d) {
        using C = controller_kit_car;
        d.field("zCont", &C::zCont);
        d.field("kitCam1", &C::kitCam1);
        d.field("kitCam", &C::kitCam);
        d.field("vehicleCamera", &C::vehicleCamera);
        d.field("vehicle", &C::vehicle);
        d.field("startFromCar", &C::startFromCar);
        d.method("changeVehicle", &C::changeVehicle);
        d.method("disableCar", &C::disableCar);
        d.method("stopThisCar", &C::stopThisCar);
        d.method("carActive", &C::carActive);
        d.method("EnableDisable_camera", &C::EnableDisable_camera);
        d.method("startCarLevel", &C::startCarLevel);
        d.method("endCarLevel", &C::endCarLevel);
        d.method("vehicleSpecs", &C::vehicleSpecs);
    }

    // The car under control now (the kit camera's), or null.
    engine::GameObject* currentCar() const;
    void changeVehicle(engine::GameObject* g);
    void disableCar(engine::GameObject* car);
    void stopThisCar(engine::GameObject* go);
    void carActive(bool val);
    void EnableDisable_camera(bool val);
    void changeVehicleSpeed(float tor, float speed);
    void startCarLevel(engine::GameObject* car);
    void endCarLevel();
    void vehicleSpecs();

    static engine::CarController* carOf(engine::GameObject* go);

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Sequence controllerTypeSequence();
};

} // namespace game
