/*
 * Hands out cars to paths in one coroutine, with short waits between the steps. For each car,
 * givePath halts it and sets its path, setStart puts it at a waypoint picked by getIndex, and
 * startCar sets it going. arrayWayP holds the picks of the current path, while carIndex runs on
 * across paths: with perWayP 3 and 5 cars, the first path takes cars 0 to 2 and the second 3 and
 * 4.
 */
#include "game/modes/openWorldVehicles_module.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/vehicles/AiCarController.h"
#include "engine/vehicles/PathMover.h"
#include "engine/vehicles/WaypointPath.h"

#include <algorithm>

namespace game {

void openWorldVehicles_module::start() {
    startSequence(assign());
}

int openWorldVehicles_module::getIndex(int theJFromLoop, int max) {
    if (max <= 0) {
        return 0;
    }
    const int j = std::clamp(theJFromLoop, 0, static_cast<int>(arrayWayP.size()) - 1);
    // Compares with the slots before j alone, so the -1 fillers and the car's own slot do not
    // count. With max 4 and picks 2 and 0 so far, the third car draws until it gets 1 or 3.
    const auto used = [&](int v) {
        return std::find(arrayWayP.begin(), arrayWayP.begin() + j, v) != arrayWayP.begin() + j;
    };
    int pick = engine::Random::range(0, max);
    // Only possible while fewer cars than waypoints share the path; past that any index repeats.
    for (int tries = 0; used(pick) && j < max && tries < 10000; ++tries) {
        pick = engine::Random::range(0, max);
    }
    arrayWayP[static_cast<std::size_t>(j)] = pick;
    return pick;
}

// The car is halted before its path changes and stays so until startCar. A PathMover takes
// precedence if the car has both components, here as in setStart and startCar.
void openWorldVehicles_module::givePath(engine::Transform& car, engine::WaypointPath& path) {
    if (auto* mover = car.gameObject().getComponent<engine::PathMover>()) {
        mover->stopMoving();
        mover->setPath(&path);
    } else if (auto* ai = car.gameObject().getComponent<engine::AiCarController>()) {
        ai->setEnabled(false);
        ai->setPath(&path);
    }
}

void openWorldVehicles_module::setStart(engine::Transform& car, int index) {
    if (auto* mover = car.gameObject().getComponent<engine::PathMover>()) {
        mover->setStartPoint(index);
    } else if (auto* ai = car.gameObject().getComponent<engine::AiCarController>()) {
        if (ai->path()) {
            car.setPosition(ai->path()->position(index));
            const int next = ai->path()->next(index);
            car.lookAt(ai->path()->position(next));
        }
        // The car already stands on waypoint `index`, so it heads for the one after it, which it
        // was also turned to face.
        ai->setCurrentWaypoint(ai->path() ? ai->path()->next(index) : index);
    }
}

void openWorldVehicles_module::startCar(engine::Transform& car) {
    if (auto* mover = car.gameObject().getComponent<engine::PathMover>()) {
        mover->startMoving();
    } else if (auto* ai = car.gameObject().getComponent<engine::AiCarController>()) {
        ai->setEnabled(true);
    }
}

engine::Sequence openWorldVehicles_module::assign() {
    co_await engine::wait(0.5f);
    if (!pkgs || !cars) {
        engine::Log::warning("openWorldVehicles_module on \"{}\": pkgs or cars is not set", gameObject().path());
        co_return;
    }
    // Held as Refs because a path can be destroyed while the coroutine is suspended.
    std::vector<engine::Ref<engine::WaypointPath>> paths;
    for (auto* p : pkgs->gameObject().getComponentsInChildren<engine::WaypointPath>(true)) {
        paths.emplace_back(p);
    }
    for (auto& pathRef : paths) {
        if (carIndex >= cars->childCount()) {
            break;
        }
        engine::WaypointPath* path = pathRef.get();
        if (!path) {
            continue;
        }
        int per = perWayP;
        if (per > path->count()) {
            engine::Log::warning("openWorldVehicles_module: path \"{}\" has {} waypoints, fewer than {} cars",
                                 path->gameObject().path(), path->count(), perWayP);
            per = path->count();
        }
        // Cleared for each path, as waypoint numbers need to differ only among cars on the same
        // path.
        arrayWayP.assign(static_cast<std::size_t>(std::max(per, 0)), -1);
        for (int j = 0; j < per && carIndex < cars->childCount(); ++j) {
            co_await engine::wait(0.03f);
            engine::Transform* car = cars->child(carIndex);
            if (!car || !pathRef) {
                break;
            }
            // Must precede setStart, which reads the waypoint positions from the path set here.
            givePath(*car, *path);
            co_await engine::wait(0.03f);
            setStart(*car, getIndex(j, path->count()));
            co_await engine::wait(0.02f);
            startCar(*car);
            carIndex += 1;
        }
    }
    // Also reached when the paths run out before the cars, but not when pkgs or cars is unset.
    assigned = true;
}

} // namespace game
