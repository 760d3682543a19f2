/*
 * Takes the officer from walking to riding, deciding the next action on each call from the vehicle
 * lock's state. Until the lock has a current bike, drive() answers shop panels first, then presses
 * Ride or Buy at the wanted bike, and otherwise calls walk(). Once there is a current bike, ride()
 * steers it to the nearest street line and then waits for the result. The route progress, stuck
 * timer and sidestep deadline carry over between calls, and sceneChanged() resets them.
 */
#include "app/bot/OpenWorldBikePilot.h"

#include "app/bot/BotGeometry.h"
#include "app/bot/GridRoads.h"
#include "app/bot/PoliceDogPilot.h"
#include "app/bot/SceneQuery.h"

#include "game/core/gameController.h"
#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/economy/shop_script.h"
#include "game/economy/thisGameVehicleLock.h"
#include "game/missions/Character_Controller.h"
#include "game/modes/VEPlayerTriggerHandler.h"
#include "game/modes/vehicleSwitchGame.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/vehicles/BikeControl.h"
#include "engine/vehicles/BikeController.h"
#include "engine/vehicles/WaypointPath.h"

#include <cmath>
#include <limits>

namespace app::bot {

namespace {

// Metres the walker may lag before it counts as stuck, and how long it may.
constexpr float StuckMetres = 0.3f;
constexpr double StuckSeconds = 1.5;
constexpr double SidestepSeconds = 0.8;
// Riding pace off the pavement and into the street.
constexpr float RideSpeed = 6;
// A route point counts as reached this near.
constexpr float RoutePointReached = 0.8f;


} // namespace

// drive() dereferences thisGameVehicleLock::instance unchecked, so the lock has to be part of this
// test.
bool OpenWorldBikePilot::claims(const PilotContext&) const {
    const game::vehicleSwitchGame* mode = game::vehicleSwitchGame::instance.get();
    return mode && mode->onFoot() && game::thisGameVehicleLock::instance && game::statics_::GAMEPLAY_STARTED &&
           !game::gameController::GamePlayOver;
}

void OpenWorldBikePilot::sceneChanged() {
    steering_.reset();
    tracedAt_ = -1e9;
    stuckSince_ = -1;
    sidestepUntil_ = -1;
    routeReached_ = 0;
}

// One limit of a line per half second is shared by all callers, so a message arriving sooner is
// dropped, not queued.
void OpenWorldBikePilot::trace(const PilotContext& context, const std::string& line) {
    if (context.tracing() && context.seconds() - tracedAt_ >= 0.5) {
        tracedAt_ = context.seconds();
        engine::Log::info("autoplay: open-world bike: {}", line);
    }
}

// Compares the distance to each north-south and each east-west line in one pass and keeps the
// nearest. With lines at -75, -25, 25 and 75, a rider at x -20, z 40 heading along +z is 5 m from
// x = -25 and 15 m from z = 25, so the aim is x -25, z 48. On a tie the earlier candidate stays.
engine::Vector3 OpenWorldBikePilot::streetAim(const engine::Vector3& at, const engine::Vector3& forward, float lead) {
    const GridRoads roads;
    float best = std::numeric_limits<float>::max();
    engine::Vector3 aim = at;
    for (const float line : roads.lines) {
        // A street along z (x = line): on along the heading's z; one along x likewise.
        const float dx = std::abs(at.x - line);
        if (dx < best) {
            best = dx;
            aim = {line, at.y, at.z + forward.z * lead};
        }
        const float dz = std::abs(at.z - line);
        if (dz < best) {
            best = dz;
            aim = {at.x + forward.x * lead, at.y, line};
        }
    }
    return aim;
}

// One index serves as child number under mainBikes, item number in the unlock store and position
// in the price list, so the three must keep the same order.
int OpenWorldBikePilot::bikeToTake(const game::thisGameVehicleLock& lock) {
    if (!lock.mainBikes) {
        return -1;
    }
    const int count = lock.mainBikes->childCount();
    for (int i = 0; i < count; ++i) {
        if (game::playerPrefz::ITEMIsUnlocked(i)) {
            return i;
        }
    }
    const game::shop_script* shop = lock.shopScript.get();
    // Stops at the shorter of the bike and price lists; a bike without a price is not offered for
    // purchase. The first affordable bike is taken, not the cheapest.
    for (int i = 0; shop && i < count && i < static_cast<int>(shop->pricesWeapons.size()); ++i) {
        if (shop->pricesWeapons[static_cast<std::size_t>(i)] <= game::playerPrefz::getCash()) {
            return i;
        }
    }
    return -1;
}

void OpenWorldBikePilot::drive(PilotContext& context) {
    const game::thisGameVehicleLock& lock = *game::thisGameVehicleLock::instance;
    BotInput& input = context.input();
    // Checked before the shop and walking steps, so none of them can run once the lock reports a
    // bike being ridden.
    if (lock.currentBike) {
        ride(context, lock);
        return;
    }
    // The shop's confirmation: yes for the bike we came to buy; the not-enough-cash panel's OK.
    if (engine::Button* yes = SceneQuery::clickableCalling("buyButtonYes")) {
        input.click(*yes);
        trace(context, "confirming the purchase");
        return;
    }
    if (engine::Button* ok = SceneQuery::clickableCalling("buyButtonNo")) {
        input.click(*ok);
        trace(context, "closing the shop's panel");
        return;
    }
    const int wanted = bikeToTake(lock);
    if (wanted < 0) {
        context.giveUp("no bike under the vehicle lock's mainBikes is owned or affordable");
        return;
    }
    // The buttons act on the bike the lock has found, so they are pressed only when that is the
    // wanted one. Passing another bike on the way, or finding neither button clickable yet, falls
    // through to more walking.
    if (lock.indexFound == wanted) {
        if (engine::Button* ride = SceneQuery::clickableCalling("rideFunc")) {
            input.click(*ride);
            trace(context, "pressing Ride");
            return;
        }
        if (engine::Button* buy = SceneQuery::clickableCalling("buyButtonFunc")) {
            input.click(*buy);
            trace(context, "pressing Buy");
            return;
        }
    }
    // mainBikes needs no check here: bikeToTake() returns -1 without it, and that case has already
    // returned.
    walk(context, lock, *lock.mainBikes->child(wanted));
}

void OpenWorldBikePilot::walk(PilotContext& context, const game::thisGameVehicleLock& lock,
                              const engine::Transform& bike) {
    engine::GameObject* walker = lock.playerHuman.get();
    const auto* legs = walker ? walker->getComponent<game::Character_Controller>() : nullptr;
    if (!legs) {
        context.giveUp("the vehicle lock's playerHuman has no Character_Controller to walk");
        return;
    }
    const engine::Vector3 from = walker->transform().position();
    engine::Vector3 to = bike.position();
    std::string toName = bike.gameObject().name();
    // The level's walking route (out of the yard and through its gate) comes first.
    const engine::Transform* level = walker->transform().parent();
    const auto* route = level ? level->gameObject().getComponentInChildren<engine::WaypointPath>() : nullptr;
    if (route) {
        // Steps over several points at once if they lie close together. The index does not go
        // back, so a walker pushed away from a passed point still heads for the next one. When the
        // points run out, the target stays the bike.
        while (routeReached_ < route->count() &&
               VehicleSteering::flatDistance(from, route->position(routeReached_)) < RoutePointReached) {
            ++routeReached_;
        }
        if (routeReached_ < route->count()) {
            to = route->position(routeReached_);
            toName = fmt::format("route point {}", routeReached_);
        }
    }
    const double now = context.seconds();
    // A gate swinging open in front holds the walker up; that is not being stuck.
    const auto* opener = walker->getComponent<game::VEPlayerTriggerHandler>();
    // Restarting the timer on each call keeps the stuck test below from firing until the full 1.5
    // s have passed after the gate is done.
    if (opener && opener->localBool) {
        stuckSince_ = now;
    }
    // Progress means leaving a 0.3 m circle around the last marked spot, which then moves along.
    // Staying inside it for more than 1.5 s starts a 0.8 s sidestep and restarts the timer, so a
    // walker still held up tries again later. A negative stuckSince_ keeps the test off until the
    // timer has first been set.
    if (VehicleSteering::flatDistance(from, stuckFrom_) > StuckMetres) {
        stuckFrom_ = from;
        stuckSince_ = now;
    } else if (stuckSince_ >= 0 && now - stuckSince_ > StuckSeconds) {
        sidestepUntil_ = now + SidestepSeconds;
        stuckSince_ = now;
    }
    float wanted = yawOf(to - from);
    if (now < sidestepUntil_) {
        // Nearly a right angle to the target: a wanted yaw of 10 becomes 90, which slides the
        // walker along the obstacle while still gaining slightly on the goal.
        wanted += 80;
    }
    // The stick is read relative to the camera, so the world yaw has to be turned by the camera's
    // yaw. Without a camera reference, 0 leaves the world yaw as it is.
    const float cameraYaw = legs->mainCamChar ? legs->mainCamChar->transform().localEulerAngles().y : 0;
    const PoliceDogPilot::Stick stick = PoliceDogPilot::stickFor(wanted, cameraYaw, 1);
    BotInput& input = context.input();
    input.axis("Horizontal", stick.horizontal);
    input.axis("Vertical", stick.vertical);
    trace(context, fmt::format("walking from ({:.1f}, {:.1f}, {:.1f}) to {} at ({:.1f}, {:.1f}), {:.1f} m, camera {:.0f}{}",
                               from.x, from.y, from.z, toName, to.x, to.z, VehicleSteering::flatDistance(from, to),
                               cameraYaw, opener && opener->localBool ? ", a gate opening" : ""));
}

void OpenWorldBikePilot::ride(PilotContext& context, const game::thisGameVehicleLock& lock) {
    const engine::Transform& bike = *lock.currentBike;
    const auto* controller = bike.gameObject().getComponent<engine::BikeController>();
    BotInput& input = context.input();
    if (!lock.checkGOver || !controller) {
        // The landing is judged: wait for the result.
        input.hold("Jump");
        return;
    }
    const engine::Vector3 here = bike.position();
    const engine::Vector3 aim = streetAim(here, bike.forward());
    // Converts km/h to m/s, the unit of RideSpeed: a reading of 36 becomes 10.
    const float speed = controller->speed() / 3.6f;
    steering_.drive(input, bike, aim, speed, RideSpeed, context.seconds(), 1.0f / 20.0f);
    trace(context, fmt::format("riding {} at ({:.2f}, {:.3f}, {:.2f}) {:.1f} m/s to ({:.1f}, {:.1f})",
                               bike.gameObject().name(), here.x, here.y, here.z, speed, aim.x, aim.z));
}

} // namespace app::bot
