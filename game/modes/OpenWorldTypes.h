#pragma once
// The open world and taxi modes: their component types and their entries in the mode panel.

namespace engine {
class TypeRegistry;
}

namespace game {

inline constexpr int OpenWorld = 30;
inline constexpr int OpenWorldScene = 30;
inline constexpr int OpenWorldLevels = 4;
inline constexpr int Taxi = 31;
inline constexpr int TaxiScene = 31;
inline constexpr int TaxiLevels = 3;

void registerOpenWorldTypes(engine::TypeRegistry& types);

} // namespace game
