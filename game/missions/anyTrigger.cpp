/*
 * Invokes the event on each entry by a collider tagged Player, repeatedly if re-entered.
 */
#include "game/missions/anyTrigger.h"

#include "engine/physics/Collider.h"

namespace game {

void anyTrigger::onTriggerEnter(engine::Collider& other) {
    if (other.compareTag("Player")) {
        trigFunction.invoke();
    }
}

} // namespace game
