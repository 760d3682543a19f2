/*
 * Declares the entry point that registers mission types with the caller's registry.
 */
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void registerMissionTypes(engine::TypeRegistry& types);

} // namespace game
