#pragma once
// Registers the ad-mediation components with the engine.
namespace engine {
class TypeRegistry;
}

namespace game {

void registerAdsTypes(engine::TypeRegistry& types);

} // namespace game
