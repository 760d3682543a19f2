#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// The side modes' numbers in the level selection's mode panel, and their gameplay scenes.
inline constexpr int Scrapyard = 20;
inline constexpr int ScrapyardScene = 20;
inline constexpr int ScrapyardLevels = 3;
inline constexpr int BikeChase = 21;
inline constexpr int BikeChaseScene = 21;
inline constexpr int BikeChaseLevels = 3;
inline constexpr int CheckpointRide = 22;
inline constexpr int CheckpointRideScene = 22;
inline constexpr int CheckpointRideLevels = 3;
inline constexpr int FireFighting = 40;
inline constexpr int FireFightingScene = 40;
inline constexpr int TankRun = 41;
inline constexpr int TankRunScene = 41;
inline constexpr int BinRoute = 42;
inline constexpr int BinRouteScene = 42;
inline constexpr int SideModeLevels = 3;

void registerModeTypes(engine::TypeRegistry& types);

} // namespace game
