#include "game/economy/EconomyTypes.h"

#include "game/economy/cashHandler.h"
#include "game/economy/fuelHandling.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void registerEconomyTypes(engine::TypeRegistry& types) {
    types.add<cashHandler>("cashHandler");
    types.add<fuelHandling>("fuelHandling");
}

} // namespace game
