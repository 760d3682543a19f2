/*
 * Handles two kinds of contact. One-off contacts are passed on at once to singletons or to the
 * static hooks. The taxi hold spans many frames: onTriggerStay() sets cantDamage, update() adds to
 * timex while it is set, and fail() clears both when the vehicle leaves the marker or the hold is
 * complete. Here cantDamage therefore means that a hold is running.
 */
#include "game/modes/playerTriggersCar.h"

#include "game/core/gameController.h"
#include "game/economy/fuelHandling.h"
#include "game/modes/levelTransFlyTaxi.h"
#include "game/modes/taxi_game_flow.h"
#include "game/modes/vehicleSwitchGame.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace game {

void playerTriggersCar::colorSprite(bool val) {
    if (spr) {
        spr->setColor(val ? engine::Color::green() : engine::Color::white());
    }
}

// Resets the hold after success as well as after leaving early, so the next one counts from zero.
// The flag must be cleared before showHold(), which hides the bar according to it.
void playerTriggersCar::fail() {
    timex = 0;
    cantDamage = false;
    colorSprite(false);
    showHold();
}

void playerTriggersCar::showHold() {
    if (holdBar) {
        holdBar->gameObject().setActive(cantDamage);
        // With timeLimit 2.6 and timex 1.3 the bar is half full. A limit of zero shows a full bar
        // instead of dividing by zero.
        holdBar->setFillAmount(timeLimit > 0 ? timex / timeLimit : 1);
    }
}

void playerTriggersCar::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& go = other.gameObject();
    // The tag "trigger" is shared: the same contact also starts the taxi hold through
    // onTriggerStay().
    if (go.compareTag("trigger") && tankTrackFlow) {
        tankTrackFlow(other);
    }
    if (go.compareTag("trigger2") && vehicleSwitchGame::instance) {
        vehicleSwitchGame::instance->stoppedAtLocation2();
    }
    if (go.compareTag("fuel")) {
        // The pickup is hidden before the refill, and also in scenes that have no fuelHandling.
        go.setActive(false);
        if (fuelHandling::instance) {
            fuelHandling::instance->refill();
        }
    }
    if (go.compareTag("trap") && gameController::instance) {
        gameController::instance->delayGameOver(0.3f, std::string(TrapMessage));
    }
    if (go.compareTag("citizen")) {
        engine::Log::info("{}", go.name());
        go.sendMessage("takar", engine::SendOption::DontRequireReceiver);
    }
    if (go.compareTag("coin") && coinPicked) {
        coinPicked(go);
    }
}

void playerTriggersCar::onTriggerStay(engine::Collider& other) {
    if (other.gameObject().compareTag("trigger")) {
        // Stay contacts repeat, so the sprite is turned green only on the first one of a hold.
        if (!cantDamage) {
            colorSprite(true);
        }
        cantDamage = true;
    }
}

void playerTriggersCar::onTriggerExit(engine::Collider& other) {
    if (other.gameObject().compareTag("trigger")) {
        fail();
    }
}

void playerTriggersCar::update() {
    if (!cantDamage) {
        return;
    }
    timex += engine::Time::deltaTime();
    if (timex > timeLimit) {
        if (taxi_game_flow::instance && taxi_game_flow::instance->currentLevScr) {
            // Reached only once timex has gone past timeLimit; the current leg is told before the
            // hold is reset.
            taxi_game_flow::instance->currentLevScr->triggered(nullptr);
        }
        fail();
        return;
    }
    showHold();
}

void playerTriggersCar::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject) {
        return;
    }
    engine::GameObject& go = *collision.gameObject;
    if (go.compareTag("citizen")) {
        go.sendMessage("takar", engine::SendOption::DontRequireReceiver);
        // A citizen hit ends here, so it is not also reported as traffic or as an item.
        return;
    }
    if (go.layer() == TrafficLayer && trafficCollision) {
        trafficCollision(go);
    }
    // Not an alternative to the layer test: an object on the traffic layer that is tagged "item"
    // reaches both hooks, trafficCollision first.
    if (go.compareTag("item") && trafficItem) {
        trafficItem(go.transform());
    }
}

} // namespace game
