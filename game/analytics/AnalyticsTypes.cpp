/*
 * Makes the analytics manager and its test panel known to the engine's type registry, each under
 * its class name.
 */
#include "game/analytics/AnalyticsTypes.h"

#include "game/analytics/TarvixAnalyticsDemo.h"
#include "game/analytics/TarvixAnalyticsManager.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void registerAnalyticsTypes(engine::TypeRegistry& types) {
    types.add<TarvixAnalyticsManager>("TarvixAnalyticsManager");
    types.add<TarvixAnalyticsDemo>("TarvixAnalyticsDemo");
}

} // namespace game
