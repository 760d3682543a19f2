/*
 * Binds the ad components to the names under which the engine's type registry knows them. Each
 * string repeats its class name but is independent of it: renaming a class must not change the
 * string while scene data still uses it.
 */
#include "game/ads/AdsTypes.h"

#include "game/ads/RezidaDuvManager.h"
#include "game/ads/TarvixAllPluginsDemo.h"
#include "game/ads/TarvixAllPluginsDonotDestroy.h"
#include "game/ads/TarvixLogsManager.h"
#include "game/ads/TarvixNativePopup_Example.h"
#include "game/ads/adsController.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void registerAdsTypes(engine::TypeRegistry& types) {
    types.add<TarvixAllPluginsDonotDestroy>("TarvixAllPluginsDonotDestroy");
    types.add<RezidaDuvManager>("RezidaDuvManager");
    types.add<TarvixLogsManager>("TarvixLogsManager");
    types.add<adsController>("adsController");
    types.add<TarvixAllPluginsDemo>("TarvixAllPluginsDemo");
    types.add<TarvixNativePopup_Example>("TarvixNativePopup_Example");
}

} // namespace game
