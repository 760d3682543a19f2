/*
 * Passes one type registry through the registration function of each of the nine game modules, so
 * a caller needs a single call. A new module must be added to this list, or scene data cannot name
 * its components.
 */
#include "game/GameTypes.h"

#include "game/ads/AdsTypes.h"
#include "game/analytics/AnalyticsTypes.h"
#include "game/core/CoreTypes.h"
#include "game/crosspromo/CrossPromoTypes.h"
#include "game/economy/EconomyTypes.h"
#include "game/frontend/FrontendTypes.h"
#include "game/missions/MissionTypes.h"
#include "game/modes/ModeTypes.h"
#include "game/util/UtilTypes.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void registerGameTypes(engine::TypeRegistry& types) {
    registerAdsTypes(types);
    registerAnalyticsTypes(types);
    registerCoreTypes(types);
    registerEconomyTypes(types);
    registerFrontendTypes(types);
    registerMissionTypes(types);
    registerModeTypes(types);
    registerCrossPromoTypes(types);
    registerUtilTypes(types);
}

} // namespace game
