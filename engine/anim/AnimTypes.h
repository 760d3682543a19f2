#pragma once
// The animation module's component types, by the names scene data uses for them.

namespace engine {

class TypeRegistry;

// Animator, Animation, ParticleSystem.
void registerAnimTypes(TypeRegistry& types);

} // namespace engine
