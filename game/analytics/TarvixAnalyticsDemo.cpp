/*
 * Sends the name of a clicked button's object through the static Log; a null button logs nothing.
 */
#include "game/analytics/TarvixAnalyticsDemo.h"

#include "game/analytics/TarvixAnalyticsManager.h"

namespace game {

void TarvixAnalyticsDemo::FlurryEventsBtnClick(engine::GameObject* btn) {
    if (btn) {
        TarvixAnalyticsManager::Log(btn->name());
    }
}

} // namespace game
