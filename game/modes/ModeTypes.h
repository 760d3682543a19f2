#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void registerModeTypes(engine::TypeRegistry& types);

} // namespace game
