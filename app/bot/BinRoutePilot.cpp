/*
 * Turns the checkpoint marker on show into a street route and drives the truck along it. The game
 * decides when a stop counts: while it reports stopping, or shows no marker, the pilot holds Jump
 * alone. The route is rebuilt from the truck's position on every driving frame, so a marker that
 * moves or changes is followed at once.
 */
#include "app/bot/BinRoutePilot.h"

#include "game/core/gameController.h"
#include "game/core/statics_.h"
#include "game/modes/checkpoints_game.h"

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"

namespace app::bot {

bool BinRoutePilot::claims(const PilotContext&) const {
    return game::checkpoints_game::instance && game::statics_::GAMEPLAY_STARTED &&
           !game::gameController::GamePlayOver;
}

void BinRoutePilot::drive(PilotContext& context) {
    // The instance is used without a null check, so drive() relies on claims() having held for
    // this frame.
    game::checkpoints_game* route = game::checkpoints_game::instance.get();
    engine::Rigidbody* truck = route->truck.get();
    if (!truck) {
        context.giveUp("the route has no truck to drive (truck)");
        return;
    }
    BotInput& in = context.input();
    if (route->stopping()) {
        in.hold("Jump");
        return;
    }
    // The marker on show is the way to go.
    engine::GameObject* marker = nullptr;
    // If both markers are active, the later one, checkPoint2, wins.
    for (engine::GameObject* m : {route->checkPoint1.get(), route->checkPoint2.get()}) {
        if (m && m->activeInHierarchy()) {
            marker = m;
        }
    }
    if (!marker) {
        in.hold("Jump");
        return;
    }
    const engine::Transform& car = truck->transform();
    const engine::Vector3 from = car.position();
    const engine::Vector3 to = marker->transform().position();
    if (context.tracing() && context.seconds() - lastTrace_ > 0.5) {
        lastTrace_ = context.seconds();
        engine::Log::info("autoplay: truck at ({:.1f}, {:.1f}) heading for {} at ({:.1f}, {:.1f}), {} bins",
                          from.x, from.z, marker->name(), to.x, to.z, route->score);
    }
    driving_.drive(in, car, truck, roads_.drivingRoute(from, to), 1.0f, context.seconds());
}

} // namespace app::bot
