/*
 * Passes the level once, on the first trigger entry that finds the right tag, live play and a
 * controller.
 */
#include "app/demo/SandboxGoal.h"

#include "game/core/gameController.h"
#include "game/core/statics_.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace app {

void SandboxGoal::onTriggerEnter(engine::Collider& other) {
    if (reached_ || !other.gameObject().compareTag(playerTag) || !game::statics_::GAMEPLAY_STARTED) {
        return;
    }
    // Latched only when a controller exists; otherwise a later entry can still count.
    if (game::gameController* controller = game::gameController::instance.get()) {
        reached_ = true;
        engine::Log::info("goal \"{}\" reached", gameObject().path());
        controller->LevelPassed_delay(delay);
    }
}

} // namespace app
