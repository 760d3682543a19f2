/*
 * Forwards banner and native-rectangle requests to the ads manager, fetching its instance afresh
 * on each call. The cross-promotion calls sit inside the manager check, so without an ads manager
 * the cross-promotion banner is neither shown nor hidden.
 */
#include "game/core/AdHooks.h"

#include "game/ads/RezidaDuvManager.h"
#include "game/crosspromo/CrossPromoBanner.h"

namespace game {

void BannerShowHook() {
    if (RezidaDuvManager* ads = RezidaDuvManager::Instance()) {
        ads->showBanner();
        ads->showBanner2();
    }
}

void BannerHideHook() {
    if (RezidaDuvManager* ads = RezidaDuvManager::Instance()) {
        ads->hideBanner();
        ads->hideBanner2();
    }
}

void NativeBannerShowHook() {
    if (RezidaDuvManager* ads = RezidaDuvManager::Instance()) {
        ads->showNativeRect();
        if (CrossPromoBanner::Instance) {
            CrossPromoBanner::Instance->ShowCrossPromoBanner();
        }
    }
}

void NativeBannerHideHook() {
    if (RezidaDuvManager* ads = RezidaDuvManager::Instance()) {
        ads->hideNativeRect();
        if (CrossPromoBanner::Instance) {
            CrossPromoBanner::Instance->HideCrossPromoBanner();
        }
    }
}

} // namespace game
