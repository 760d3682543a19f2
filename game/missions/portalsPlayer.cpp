/*
 * Moves the player between paired portals and schedules a level failure when it enters water. Each
 * trigger entry is looked up in the portal registry; a match sets once, teleports, and schedules
 * onceFalse to lift the block. The water test runs on the same collider whatever the portal lookup
 * gave.
 */
#include "game/missions/portalsPlayer.h"

#include "game/core/gameController.h"
#include "game/missions/portalScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace game {

void portalsPlayer::onTriggerEnter(engine::Collider& other) {
    if (portalScript::instance) {
        engine::Transform* partner = portalScript::instance->findAnother(&other.transform());
        if (partner && !once) {
            once = true;
            // With frontDist 2 the player lands two units along the partner's forward axis, and
            // its own rotation is kept.
            transform().setPosition(partner->position() + partner->forward() * frontDist);
            invoke("onceFalse", delay);
        }
    }
    if (other.compareTag("water")) {
        invoke("drownedFail", DrownDelay);
    }
}

void portalsPlayer::drownedFail() {
    if (gameController::instance) {
        gameController::instance->LevelFailed(failiures::drowned);
    }
}

} // namespace game
