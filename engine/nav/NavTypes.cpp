/*
 * Adds both navigation components to the TypeRegistry; changing a string here breaks scene data
 * that uses it.
 */
#include "engine/nav/NavTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"

namespace engine {

void registerNavTypes(TypeRegistry& types) {
    types.add<NavMeshSource>("NavMeshSource");
    types.add<NavMeshAgent>("NavMeshAgent");
}

} // namespace engine
