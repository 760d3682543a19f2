#pragma once
// Whether an agent stands on the navigation mesh, building the mesh first when the scene has not
// needed it yet (agents that start in the first frame ask before any path operation has).

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"

namespace game {

inline bool placedOnMesh(engine::NavMeshAgent* agent) {
    if (!agent || !agent->isActiveAndEnabled()) {
        return false;
    }
    if (engine::NavigationSystem* nav = engine::NavigationSystem::find()) {
        nav->ensureBuilt();
    }
    return agent->isOnNavMesh();
}

} // namespace game
