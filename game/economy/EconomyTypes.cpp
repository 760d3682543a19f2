/*
 * Enters the economy components in the type registry it is given, pairing each class with a string
 * spelled like the class name. One function does the work, keeps no state and leaves the registry
 * with the caller. The component headers are included because add is instantiated with the classes
 * themselves.
 */
#include "game/economy/EconomyTypes.h"

#include "game/economy/cashBundlesManager.h"
#include "game/economy/cashHandler.h"
#include "game/economy/cashPlusButton.h"
#include "game/economy/coinsManager.h"
#include "game/economy/fuelHandling.h"
#include "game/economy/item_t.h"
#include "game/economy/magnetPower.h"
#include "game/economy/particlesController.h"
#include "game/economy/pickupHandler.h"
#include "game/economy/placementCoinsEScript.h"
#include "game/economy/rewardsByVideos.h"
#include "game/economy/shop_script.h"
#include "game/economy/thisGameVehicleLock.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void registerEconomyTypes(engine::TypeRegistry& types) {
    // The string is separate from the type argument: renaming a class leaves its registered name
    // as it was.
    types.add<cashHandler>("cashHandler");
    types.add<fuelHandling>("fuelHandling");
    types.add<item_t>("item_t");
    types.add<coinsManager>("coinsManager");
    types.add<magnetPower>("magnetPower");
    types.add<particlesController>("particlesController");
    types.add<pickupHandler>("pickupHandler");
    types.add<placementCoinsEScript>("placementCoinsEScript");
    types.add<cashBundlesManager>("cashBundlesManager");
    types.add<cashPlusButton>("cashPlusButton");
    types.add<rewardsByVideos>("rewardsByVideos");
    types.add<shop_script>("shop_script");
    types.add<thisGameVehicleLock>("thisGameVehicleLock");
}

} // namespace game
