/*
 * Sets up a chase from the stored level number, then keeps the aim on a rider while `startB` is
 * set. start reads the level and calls setLevel, which chooses riders and routes and hands each
 * pair to sendOut. enemyDown counts the downed riders and reports the pass once the level's number
 * is reached. `dist` carries the smallest distance seen from frame to frame until a downed bike
 * resets it.
 */
#include "game/modes/controllerBikes.h"

#include "game/core/gameController.h"
#include "game/core/playerPrefz.h"
#include "game/modes/chaseBikeHealth.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/math/Random.h"
#include "engine/platform/Application.h"
#include "engine/vehicles/BikeControl.h"
#include "engine/vehicles/PathMover.h"
#include "engine/vehicles/WaypointPath.h"

#include <string>

namespace game {

namespace {
const engine::StaticState::Registration registration{"controllerBikes", [] { controllerBikes::instance.reset(); }};
} // namespace

void controllerBikes::awake() {
    instance = this;
    if (Player) {
        if (auto* control = Player->gameObject().getComponentInChildren<engine::BikeControl>()) {
            control->setControlMode(engine::Application::isMobilePlatform() ? engine::BikeControl::Touch
                                                                             : engine::BikeControl::Simple);
        }
    }
}

void controllerBikes::onDestroy() {
    // If a newer controller has taken over the reference, it keeps it.
    if (instance.get() == this) {
        instance.reset();
    }
}

void controllerBikes::start() {
    levelNumber = playerPrefz::getCurrentLevel(1);
    setLevel();
}

void controllerBikes::sendOut(int child, int path, const bikeLevelData& ld) {
    // `child` indexes this object's children and `path` those of `parentWayps`. If either is
    // missing, the error is logged and the rider is left as it was.
    engine::Transform* rider = transform().child(child);
    if (!rider) {
        engine::Log::error("controllerBikes on {}: level {} needs a rider as child {}", gameObject().path(),
                           levelNumber, child);
        return;
    }
    engine::Transform* route = parentWayps ? parentWayps->child(path) : nullptr;
    auto* waypoints = route ? route->gameObject().getComponent<engine::WaypointPath>() : nullptr;
    if (!waypoints) {
        engine::Log::error("controllerBikes on {}: level {} needs route {} under parentWayps", gameObject().path(),
                           levelNumber, path);
        return;
    }
    if (auto* mover = rider->gameObject().getComponent<engine::PathMover>()) {
        mover->setPath(waypoints);
        mover->setStartPoint(0);
        mover->setSpeed(ld.speed);
    }
    if (auto* health = rider->gameObject().getComponent<chaseBikeHealth>()) {
        health->setTotalHealth(static_cast<float>(ld.health));
    }
    // Switched on last, after route, start point, speed and health are set.
    rider->gameObject().setActive(true);
    engine::Log::info("rider {} sent out on route {} at {} m/s", rider->gameObject().name(), route->gameObject().name(),
                      ld.speed);
}

void controllerBikes::setLevel() {
    const bikeLevelData ld = lDesigner ? lDesigner->current() : bikeLevelData{};
    // Level n takes route index n - 1, so level 8 uses index 7.
    if (levelNumber <= 8) {
        ui_veh(0, 1);
        sendOut(0, levelNumber - 1, ld);
    } else {
        ui_veh(0, 2);
        // The ranges 0 to 3 and 4 to 7 do not overlap, so the two riders cannot get the same
        // route.
        const int p = engine::Random::range(0, 4);
        const int q = engine::Random::range(4, 8);
        sendOut(0, p, ld);
        sendOut(1, q, ld);
    }
}

void controllerBikes::update() {
    if (!startB || !Player) {
        return;
    }
    for (const auto& bike : activeBikes) {
        if (!bike) {
            continue;
        }
        auto* health = bike->gameObject().getComponent<chaseBikeHealth>();
        // A bike without a chaseBikeHealth counts as down only while its object is inactive.
        const bool down = (health && health->isDead) || !bike->gameObject().activeInHierarchy();
        const float d = engine::Vector3::distance(Player->position(), bike->position());
        if (!down && d < dist) {
            dist = d;
            if (lookScr) {
                lookScr->target = bike.get();
            }
        } else if (down) {
            // Forgets the stored distance, so a bike still up can take the aim at a later
            // comparison even if it is farther away than the last target.
            dist = 10000;
        }
    }
}

void controllerBikes::enemyDown() {
    // Counts calls without checking which rider fell, so it relies on each rider reporting once.
    enemyCount += 1;
    if (levelNumber <= 8) {
        if (gameController::instance) {
            gameController::instance->LevelPassed(1.5f);
        }
        ui_veh(enemyCount, 1);
    } else {
        // The first call shows 1/2 and passes nothing; the second shows 2/2 and passes the level.
        ui_veh(enemyCount, 2);
        if (enemyCount >= 2 && gameController::instance) {
            gameController::instance->LevelPassed(1.5f);
        }
    }
}

void controllerBikes::ui_veh(int i, int j) {
    if (veh) {
        veh->setText(std::to_string(i) + "/" + std::to_string(j));
    }
}

} // namespace game
