#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// The gameplay core's component types (level controller, HUD, timer, sound manager).
void registerCoreTypes(engine::TypeRegistry& types);

} // namespace game
