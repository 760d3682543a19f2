/*
 * Sends a thief's navigation agent to a fixed destination, ignoring colliders whose own object has
 * no theif_controller.
 */
#include "game/modes/ChangeLoc.h"

#include "game/missions/theif_controller.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"

namespace game {

void ChangeLoc::onTriggerEnter(engine::Collider& other) {
    theif_controller* thief = other.gameObject().getComponent<theif_controller>();
    if (!thief || !nextloc) {
        return;
    }
    engine::NavMeshAgent* agent = thief->navAgent.get();
    // The agent the thief refers to comes first; one on the entering object is the fallback.
    if (!agent) {
        agent = other.gameObject().getComponent<engine::NavMeshAgent>();
    }
    if (agent) {
        agent->setDestination(nextloc->position());
    }
}

} // namespace game
