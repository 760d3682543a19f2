/*
 * Reports the player's arrival by sending a named message to a target. Enter and stay events are
 * both filtered by isPlayer and end in arrive, which counts the arrival and hides the markers
 * before sending.
 */
#include "game/modes/arrivalTrigger.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace game {

bool arrivalTrigger::isPlayer(engine::Collider& other) const {
    // Climbs the parents because the collider that touched may be an untagged child of the tagged
    // vehicle.
    for (engine::Transform* t = &other.transform(); t; t = t->parent()) {
        if (t->gameObject().compareTag(playerTag)) {
            return true;
        }
    }
    return false;
}

void arrivalTrigger::onTriggerEnter(engine::Collider& other) {
    if (isPlayer(other)) {
        arrive();
    }
}

void arrivalTrigger::onTriggerStay(engine::Collider& other) {
    if (whileInside && isPlayer(other)) {
        arrive();
    }
}

void arrivalTrigger::arrive() {
    // once outranks whileInside: after the first arrival, later stay events stop here.
    if (once && arrivals_ > 0) {
        return;
    }
    ++arrivals_;
    for (const auto& go : hideOnArrival) {
        if (go) {
            go->setActive(false);
        }
    }
    if (!target || operation.empty()) {
        engine::Log::error("arrivalTrigger on {}: no target or operation to call", gameObject().path());
        return;
    }
    target->sendMessage(operation, {}, engine::SendOption::DontRequireReceiver);
}

} // namespace game
