/*
 * Steers the player's bike along the waypoint path of the nearest living rider and writes the
 * outcome as one frame's held input. drive() picks that rider first, then the corner to head for,
 * then an aim point and a wanted speed, and passes the last two to steering_. Progress along the
 * path is kept between frames in reached_ and route_, so a frame continues from the corner the
 * previous one got to.
 */
#include "app/bot/BikeChasePilot.h"

#include "game/core/gameController.h"
#include "game/core/statics_.h"
#include "game/modes/chaseBikeHealth.h"
#include "game/modes/controllerBikes.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/vehicles/BikeController.h"
#include "engine/vehicles/PathMover.h"
#include "engine/vehicles/WaypointPath.h"

#include <limits>

namespace app::bot {

bool BikeChasePilot::claims(const PilotContext&) const {
    return game::controllerBikes::instance && game::statics_::GAMEPLAY_STARTED &&
           !game::gameController::GamePlayOver;
}

// route_ is compared by address alone, so it has to be cleared here: a path in the next scene at
// the same address would otherwise inherit the old reached_.
void BikeChasePilot::sceneChanged() {
    steering_.reset();
    reached_ = -1;
    route_ = nullptr;
}

void BikeChasePilot::drive(PilotContext& context) {
    const game::controllerBikes* chase = game::controllerBikes::instance.get();
    engine::Transform* player = chase ? chase->Player.get() : nullptr;
    auto* bike = player ? player->gameObject().getComponent<engine::BikeController>() : nullptr;
    if (!bike) {
        context.giveUp("the bike chase has no player bike (controllerBikes.Player with a BikeController)");
        return;
    }
    const engine::Vector3 here = player->position();
    // The nearest rider still up.
    const engine::PathMover* rider = nullptr;
    float riderDistance = std::numeric_limits<float>::max();
    for (const auto& t : chase->activeBikes) {
        if (!t || !t->gameObject().activeInHierarchy()) {
            continue;
        }
        // A rider without a chaseBikeHealth counts as alive. One without a mover or a path is
        // skipped, because the route below is read from them.
        const auto* health = t->gameObject().getComponent<game::chaseBikeHealth>();
        const auto* mover = t->gameObject().getComponent<engine::PathMover>();
        if (!mover || !mover->path() || (health && health->isDead)) {
            continue;
        }
        const float d = VehicleSteering::flatDistance(here, t->position());
        if (d < riderDistance) {
            riderDistance = d;
            rider = mover;
        }
    }
    BotInput& input = context.input();
    // km/h to m/s, so 72 becomes 20; the distances and wanted speeds below are in metres and m/s.
    const float speed = bike->speed() / 3.6f;
    // With no one to chase, Jump is all that is asked for, so apply() lets steering and throttle
    // go back to 0.
    if (!rider) {
        input.hold("Jump");
        return;
    }
    const engine::WaypointPath& path = *rider->path();
    if (route_ != &path) {
        route_ = &path;
        // The bike starts on the street leading into the route's first corner.
        reached_ = path.count() - 1;
    }
    int goal = path.next(reached_);
    // A corner is not ticked off while the rider is still heading for it, which keeps the bot from
    // running ahead of the rider along the route.
    if (VehicleSteering::flatDistance(here, path.position(goal)) < CornerReached && goal != rider->targetWaypoint()) {
        reached_ = goal;
        goal = path.next(reached_);
    }
    const engine::Vector3 riderAt = rider->transform().position();
    engine::Vector3 aim = path.position(goal);
    float wanted = 20;
    if (goal == rider->targetWaypoint()) {
        // On the rider's street: ride at the rider and sit a few metres behind.
        aim = riderAt;
        // With the rider at 10 m/s, the bot wants 9 at 8 m to drop back, 12 at 12 m to close up
        // gently, and 20 from 14 m on.
        wanted = riderDistance < 9 ? rider->speed() * 0.9f : (riderDistance < 14 ? rider->speed() + 2 : 20);
    } else {
        const float toCorner = VehicleSteering::flatDistance(here, aim);
        // The angle between the leg to this corner and the leg after it. At 16 m/s a bend above 45
        // degrees brings the wanted speed down from 4 + 24 = 28 m out.
        const float turn = VehicleSteering::turnAt(here, aim, path.position(path.next(goal)));
        // Brake in time for the bend: a bike turns slowly at speed.
        if (turn > 45 && toCorner < 4 + speed * 1.5f) {
            wanted = 8.5f;
        }
    }
    if (riderDistance < FireRange) {
        input.hold("Fire1");
    }
    if (context.tracing() && context.seconds() - tracedAt_ >= 0.5) {
        tracedAt_ = context.seconds();
        engine::Log::info("autoplay: bike chase: corner {} (rider heads for {}), rider {:.0f} m, {:.1f} m/s at "
                          "({:.1f}, {:.1f}, {:.1f}), steer angle {:.0f}, throttle {:.2f}",
                          goal, rider->targetWaypoint(), riderDistance, speed, here.x, here.y, here.z,
                          VehicleSteering::angleTo(*player, aim), engine::Input::getAxis("Vertical"));
    }
    steering_.drive(input, *player, aim, speed, wanted, context.seconds(), 1.0f / 20.0f);
}

} // namespace app::bot
