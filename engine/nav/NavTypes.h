#pragma once
// The navigation module's component types, by the names scene data uses for them.

namespace engine {

class TypeRegistry;

// NavMeshSource, NavMeshAgent.
void registerNavTypes(TypeRegistry& types);

} // namespace engine
