/*
 * Builds the store address of this application and asks the platform to open it.
 */
#include "game/ads/TarvixNativeRateUs.h"

#include "game/ads/TarvixUtils.h"

#include "engine/core/Engine.h"
#include "engine/data/Settings.h"
#include "engine/platform/Application.h"

namespace game {

std::string TarvixNativeRateUs::rateUsUrl() {
    // Used only when there is no engine or no settings service; otherwise the configured store
    // address replaces it whole.
    std::string store = "market://";
    if (engine::Engine* e = engine::Engine::currentOrNull()) {
        if (const auto* settings = e->service<engine::Settings>()) {
            store = settings->application().storeAddress;
        }
    }
    return store + "details?id=" + TarvixUtils::packageIdentifier();
}

bool TarvixNativeRateUs::openNativeRateUs() {
    return engine::Application::openURL(rateUsUrl());
}

} // namespace game
