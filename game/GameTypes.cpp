#include "game/GameTypes.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void registerGameTypes(engine::TypeRegistry& types) {
    (void)types;
}

} // namespace game
