#pragma once
// The game's hand on the motorbike kit: the control mode of every parked bike (touch on the phone,
// keyboard and pad on desktops) and the hand-over that seats the rider model on a bike and gives the
// player its controls and camera. The vehicle lock calls changePlayer(bike) by name.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/vehicles/BikeControl.h"

#include <vector>

namespace game {

class controller_kit_bike : public engine::Component {
public:
    engine::Ref<engine::Transform> folderBikes;
    engine::Ref<engine::GameObject> sitBike;
    engine::Ref<engine::GameObject> sitPlayer;
    engine::Ref<engine::GameObject> bikeKitCamera;
    engine::Ref<engine::GameObject> bikeKitCanvas;
    std::vector<engine::Ref<engine::BikeControl>> bConts;

    template <class D>
    static void describe(D& d) {
        using C = controller_kit_bike;
        d.field("folderBikes", &C::folderBikes);
        d.field("sitBike", &C::sitBike);
        d.field("sitPlayer", &C::sitPlayer);
        d.field("bikeKitCamera", &C::bikeKitCamera);
        d.field("bikeKitCanvas", &C::bikeKitCanvas);
        d.method("changePlayer", static_cast<void (C::*)(engine::GameObject*)>(&C::changePlayer));
        d.method("convertControls", &C::convertControls);
        d.method("moreSetting", &C::moreSetting);
    }

    void convertControls();
    void changePlayer(engine::GameObject* bike);
    void changePlayer(engine::GameObject* bikeG, engine::GameObject* player);
    void moreSetting(engine::GameObject* bike);
    // Adds a component of the same type to `destination` with every field value of `component`.
    static engine::Component& CopyComponent1(const engine::Component& component, engine::GameObject& destination);

protected:
    void start() override;
};

} // namespace game
