/*
 * Offers a ride or buy button for the bike the player has reached, hands the player over to an
 * owned bike, then judges the ride by the ground under it or its height. CheckBike turns a
 * transform into a child index of mainBikes, and rideFunc and the shop work from that index.
 * rideFunc stores currentBike and sets checkGOver, which is what lets update start judging. A
 * static pointer set in awake gives other code access to the component.
 */
#include "game/economy/thisGameVehicleLock.h"

#include "game/core/gameController.h"
#include "game/core/gameUIController.h"
#include "game/core/playerPrefz.h"
#include "game/economy/cashHandler.h"
#include "game/economy/shop_script.h"

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace game {

namespace {
// The static instance outlives the component's scene, so it is registered with a reset callback.
const engine::StaticState::Registration registration{"thisGameVehicleLock",
                                                     [] { thisGameVehicleLock::instance.reset(); }};

void setActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) {
        go->setActive(on);
    }
}
} // namespace

void thisGameVehicleLock::awake() {
    instance = this;
    // Item 0 is the index CheckBike asks about for the first child of mainBikes, so that bike
    // starts out owned.
    playerPrefz::unlockThisITEM(0);
}

void thisGameVehicleLock::onDestroy() {
    // A newer component may already have taken over the static pointer; only the current holder
    // clears it.
    if (instance.get() == this) {
        instance.reset();
    }
}

void thisGameVehicleLock::hideButtons() {
    setActive(rideButton, false);
    setActive(buyButton, false);
    setActive(buyPrice, false);
}

void thisGameVehicleLock::CheckBike(engine::Transform& other) {
    // Remembered even when the lookup below finds nothing, because unlock_Bike repeats the check
    // with it.
    tempT = &other;
    indexFound = -1;
    if (mainBikes) {
        // With duplicates the last match counts.
        for (int i = 0; i < mainBikes->childCount(); ++i) {
            if (mainBikes->child(i) == &other) {
                indexFound = i;
            }
        }
    }
    hideButtons();
    // A transform that is not a direct child of mainBikes leaves all three buttons hidden.
    if (indexFound < 0) {
        return;
    }
    if (playerPrefz::ITEMIsUnlocked(indexFound)) {
        engine::Log::info("un-locked");
        setActive(rideButton, true);
        return;
    }
    if (shopScript) {
        shopScript->indexExt = indexFound;
    }
    engine::Log::info("locked");
    if (shopScript) {
        shopScript->buyButtonShowExt(indexFound);
    }
    setActive(buyButton, true);
    setActive(buyPrice, true);
}

void thisGameVehicleLock::ExitTrigger() {
    indexFound = -1;
    hideButtons();
}

void thisGameVehicleLock::unlock_Bike() {
    if (cashHandler::instance) {
        cashHandler::instance->refresh();
    }
    if (tempT) {
        CheckBike(*tempT);
    }
}

void thisGameVehicleLock::rideFunc() {
    // The index is checked again here because the button press comes later than CheckBike, and
    // ExitTrigger may have set it back to -1.
    if (!mainBikes || indexFound < 0 || indexFound >= mainBikes->childCount()) {
        return;
    }
    currentBike = mainBikes->child(indexFound);
    setActive(rideButton, false);
    // The motorbike hand-over of the vehicle modes, on this object, seats the rider.
    gameObject().sendMessage("changePlayer", engine::Value(&currentBike->gameObject()),
                             engine::SendOption::DontRequireReceiver);
    checkGOver = true;
    setActive(playerHuman, false);
    setActive(playerCamera, false);
    if (gameUIController::instance) {
        gameUIController::instance->controls_UI_active(0, false);
        gameUIController::instance->controls_UI_active(2, true);
    }
}

void thisGameVehicleLock::update() {
    if (!checkGOver || !currentBike) {
        return;
    }
    const engine::Vector3 position = currentBike->position();
    if (auto hit = engine::Physics::raycast(position, engine::Vector3::down(), GroundRay, lMask)) {
        const engine::GameObject& ground = hit->collider->gameObject();
        if (ground.compareTag("Street")) {
            checkGOver = !checkGOver;
            if (gameController::instance) {
                gameController::instance->LevelPassed(6.0f);
            }
        } else if (ground.compareTag("Grass")) {
            checkGOver = !checkGOver;
            if (gameController::instance) {
                gameController::instance->LevelFailed(2.0f);
            }
        }
    }
    if (position.y < offsetFall) {
        checkGOver = !checkGOver;
        if (gameController::instance) {
            gameController::instance->LevelFailed(2.0f);
        }
    }
}

} // namespace game
