#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// The side modes' numbers in the level selection's mode panel, and their gameplay scenes.
inline constexpr int Scrapyard = 20;
inline constexpr int ScrapyardScene = 20;
inline constexpr int ScrapyardLevels = 3;

void registerModeTypes(engine::TypeRegistry& types);

} // namespace game
