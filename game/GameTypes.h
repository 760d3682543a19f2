#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Registers every game component type once, so scene data can name them.
void registerGameTypes(engine::TypeRegistry& types);

} // namespace game
