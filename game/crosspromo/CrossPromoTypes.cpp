/*
 * Registers the four cross-promotion components with the engine's type registry, each under its
 * class name as text.
 */
#include "game/crosspromo/CrossPromoTypes.h"

#include "game/crosspromo/CrossPromoBanner.h"
#include "game/crosspromo/CrossPromoClientController.h"
#include "game/crosspromo/CrossPromoInterstitial.h"
#include "game/crosspromo/CrossPromotionServerController.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void registerCrossPromoTypes(engine::TypeRegistry& types) {
    // add<T>() takes the class as a template argument, which is why the component headers are
    // included above.
    types.add<CrossPromotionServerController>("CrossPromotionServerController");
    types.add<CrossPromoInterstitial>("CrossPromoInterstitial");
    types.add<CrossPromoBanner>("CrossPromoBanner");
    types.add<CrossPromoClientController>("CrossPromoClientController");
}

} // namespace game
