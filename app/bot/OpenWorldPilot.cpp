#include "app/bot/OpenWorldPilot.h"

#include "game/core/gameController.h"
#include "game/core/statics_.h"
#include "game/modes/vehicleSwitchGame.h"

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"

namespace app::bot {

bool OpenWorldPilot::claims(const PilotContext&) const {
    const game::vehicleSwitchGame* mode = game::vehicleSwitchGame::instance.get();
    return mode && !mode->onFoot() && game::statics_::GAMEPLAY_STARTED && !game::gameController::GamePlayOver;
}

void OpenWorldPilot::drive(PilotContext& context) {
    game::vehicleSwitchGame* mode = game::vehicleSwitchGame::instance.get();
    BotInput& in = context.input();
    using Stage = game::vehicleSwitchGame::Stage;
    const Stage stage = mode->stage();
    if (stage != Stage::ToFirst && stage != Stage::ToSecond) {
        in.hold("Jump");
        return;
    }
    const std::size_t which = stage == Stage::ToFirst ? 0 : 1;
    engine::GameObject* car = which < mode->vehicles_.size() ? mode->vehicles_[which].get() : nullptr;
    engine::GameObject* marker = stage == Stage::ToFirst ? mode->checkCyl1.get() : mode->checkCyl2.get();
    if (!car || !marker) {
        context.giveUp(stage == Stage::ToFirst ? "the delivery has no first car or depot marker (vehicles_[0], checkCyl1)"
                                               : "the delivery has no second car or drop marker (vehicles_[1], checkCyl2)");
        return;
    }
    const engine::Vector3 from = car->transform().position();
    const engine::Vector3 to = marker->transform().position();
    const std::vector<engine::Vector3> route = roads_.route(from, to);
    if (context.tracing() && context.seconds() - lastTrace_ > 0.5) {
        lastTrace_ = context.seconds();
        const engine::Rigidbody* body = car->getComponent<engine::Rigidbody>();
        engine::Log::info("autoplay: {} at ({:.1f}, {:.1f}, {:.1f}) speed {:.1f} heading for {} at ({:.1f}, {:.1f}) via {} corners",
                          car->name(), from.x, from.y, from.z, body ? body->velocity().magnitude() : -1.0f,
                          marker->name(), to.x, to.z, route.size() - 1);
    }
    // Slow into a corner so the long van makes the turn inside the crossing.
    engine::Vector3 toCorner = route.front() - from;
    toCorner.y = 0;
    driving_.cruise = route.size() > 1 && toCorner.magnitude() < 22 ? 5.0f : 10.0f;
    driving_.drive(in, car->transform(), car->getComponent<engine::Rigidbody>(), route, 1.5f, context.seconds());
}

} // namespace app::bot
