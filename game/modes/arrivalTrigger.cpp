#include "game/modes/arrivalTrigger.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace game {

void arrivalTrigger::onTriggerEnter(engine::Collider& other) {
    bool player = false;
    for (engine::Transform* t = &other.transform(); t; t = t->parent()) {
        if (t->gameObject().compareTag(playerTag)) {
            player = true;
            break;
        }
    }
    if (!player || (once && arrivals_ > 0)) {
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
