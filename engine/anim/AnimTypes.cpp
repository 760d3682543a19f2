/*
 * Registers the three animation components under fixed names; changing a string here breaks scene
 * data that uses the old one.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void registerAnimTypes(TypeRegistry& types) {
    types.add<Animator>("Animator");
    types.add<Animation>("Animation");
    types.add<ParticleSystem>("ParticleSystem");
}

} // namespace engine
