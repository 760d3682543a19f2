/*
 * Plays a fire level in two phases, picked afresh on each drive() call by asking the fire game
 * whether the engine has arrived. Before arrival it finds the player vehicle and the live arrival
 * zone and steers along the town roads between them; afterwards fight() works the two sprayers. A
 * missing vehicle, zone or screen ends the attempt through giveUp() with the reason.
 */
#include "app/bot/FireBrigadePilot.h"

#include "game/core/gameController.h"
#include "game/core/statics_.h"
#include "game/modes/arrivalTrigger.h"
#include "game/modes/fireExtGame.h"
#include "game/modes/fireExtgCanvas.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"

namespace app::bot {

namespace {

// The arrival zone of the running level: the live one whose call goes to the fire game.
const game::arrivalTrigger* arrivalZone() {
    // The first match in live-object order wins. Other arrival zones may be live too, so the
    // operation string decides, and null tells drive() that no zone leads to the fire game.
    for (engine::GameObject* go : engine::Engine::current().liveObjects()) {
        if (!go->activeInHierarchy()) {
            continue;
        }
        if (const auto* zone = go->getComponent<game::arrivalTrigger>()) {
            if (zone->operation == "enableFireScene") {
                return zone;
            }
        }
    }
    return nullptr;
}

} // namespace

// drive() and fight() use fireExtGame::instance without a null check, so this test must keep
// covering it.
bool FireBrigadePilot::claims(const PilotContext&) const {
    return game::fireExtGame::instance && game::statics_::GAMEPLAY_STARTED && !game::gameController::GamePlayOver;
}

void FireBrigadePilot::drive(PilotContext& context) {
    game::fireExtGame* fire = game::fireExtGame::instance.get();
    if (fire->arrived()) {
        fight(context);
        return;
    }
    // The static reference comes first; the level controller's own is the fallback while that one
    // is empty.
    engine::GameObject* engineTruck = game::statics_::currentPlayer.get();
    if (!engineTruck && game::gameController::instance) {
        engineTruck = game::gameController::instance->currentPlayer.get();
    }
    const game::arrivalTrigger* zone = arrivalZone();
    if (!engineTruck || !zone) {
        context.giveUp(!engineTruck ? "the level controller has no player vehicle (currentPlayer)"
                                    : "no live arrival zone calls enableFireScene on the fire game");
        return;
    }
    const engine::Vector3 from = engineTruck->transform().position();
    const engine::Vector3 to = zone->transform().position();
    if (context.tracing() && context.seconds() - lastTrace_ > 0.5) {
        lastTrace_ = context.seconds();
        engine::Log::info("autoplay: fire engine at ({:.1f}, {:.1f}) heading for ({:.1f}, {:.1f})", from.x, from.z,
                          to.x, to.z);
    }
    // The zone reports the arrival; drive through its middle.
    driving_.drive(context.input(), engineTruck->transform(), engineTruck->getComponent<engine::Rigidbody>(),
                   roads_.drivingRoute(from, to), 0.5f, context.seconds());
}

void FireBrigadePilot::fight(PilotContext& context) {
    const game::fireExtgCanvas* screen = game::fireExtGame::instance->fire_cont.get();
    if (!screen) {
        context.giveUp("the fire game has no fire-fighting screen (fire_cont)");
        return;
    }
    BotInput& in = context.input();
    in.hold("Jump");
    static constexpr const char* Spray[2] = {"Fire1", "Fire2"};
    static constexpr engine::KeyCode Refill[2] = {engine::KeyCode::U, engine::KeyCode::I};
    // The tanks are handled independently, so one can refill while the other still sprays.
    for (int i = 0; i < 2; ++i) {
        if (screen->emptiedTank[static_cast<std::size_t>(i)]) {
            // Hands off the spray button while the tank fills.
            in.key(Refill[i]);
        } else {
            in.hold(Spray[i]);
        }
    }
}

} // namespace app::bot
