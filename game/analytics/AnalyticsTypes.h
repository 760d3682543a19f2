#pragma once
// Registers the analytics components with the engine.
namespace engine {
class TypeRegistry;
}

namespace game {

void registerAnalyticsTypes(engine::TypeRegistry& types);

} // namespace game
