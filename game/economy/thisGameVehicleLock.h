#pragma once
// Parked bikes in the open world: at an owned bike a ride button, at a locked one a buy button with its
// price (the purchase runs through the shop with itemsTypes 3). Riding hands the player over to the
// bike and judges the landing: on a "Street" surface the level passes, on "Grass" or below offsetFall
// it fails.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"

#include <optional>

namespace game {

class shop_script;

class thisGameVehicleLock : public engine::Component {
public:
    static constexpr float GroundRay = 0.1f;

    inline static engine::Ref<thisGameVehicleLock> instance;

    engine::Ref<engine::GameObject> rideButton;
    engine::Ref<engine::GameObject> buyButton;
    engine::Ref<engine::GameObject> buyPrice;
    // Its children are the parked bikes; a bike's index is its child index.
    engine::Ref<engine::Transform> mainBikes;
    int indexFound = -1;
    engine::Ref<engine::GameObject> playerHuman;
    engine::Ref<engine::GameObject> playerCamera;
    engine::Ref<shop_script> shopScript;
    engine::Ref<engine::Transform> tempT;
    engine::Ref<engine::Transform> currentBike;
    bool checkGOver = false;
    float offsetFall = 1000;
    engine::LayerMask lMask;

    template <class D>
    static void describe(D& d) {
        using C = thisGameVehicleLock;
        d.field("rideButton", &C::rideButton);
        d.field("buyButton", &C::buyButton);
        d.field("buyPrice", &C::buyPrice);
        d.field("mainBikes", &C::mainBikes);
        d.field("indexFound", &C::indexFound);
        d.field("playerHuman", &C::playerHuman);
        d.field("playerCamera", &C::playerCamera);
        d.field("shopScript", &C::shopScript);
        d.field("checkGOver", &C::checkGOver);
        d.field("offsetFall", &C::offsetFall);
        d.field("lMask", &C::lMask);
        d.method("ExitTrigger", &C::ExitTrigger);
        d.method("unlock_Bike", &C::unlock_Bike);
        d.method("rideFunc", &C::rideFunc);
    }

    void CheckBike(engine::Transform& other);
    void ExitTrigger();
    void unlock_Bike();
    void rideFunc();

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void hideButtons();
};

} // namespace game
