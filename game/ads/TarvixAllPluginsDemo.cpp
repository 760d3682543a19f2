/*
 * Turns presses on a test panel into calls on the ads manager, the analytics manager and the
 * cross-promotion objects, and keeps a running coin total in the preferences. The ad handlers
 * fetch the manager anew on each press and do nothing when there is none. The two rewarded
 * handlers also pass a lambda that leads back to onRewarded, the one place where coins are added.
 * The total is read from the preferences both at start and on a reward, so the label is just a
 * view of the saved number.
 */
#include "game/ads/TarvixAllPluginsDemo.h"

#include "game/ads/RezidaDuvManager.h"
#include "game/analytics/TarvixAnalyticsManager.h"

#include "game/ads/TarvixLogsManager.h"
#include "game/crosspromo/CrossPromoBanner.h"
#include "game/crosspromo/CrossPromoClientController.h"

#include "engine/platform/Preferences.h"

namespace game {
namespace {

// May return null, so the handlers test the result. No pointer is kept here, so a manager that
// appears later is picked up at the next press.
RezidaDuvManager* ads() {
    return RezidaDuvManager::Instance();
}

} // namespace

void TarvixAllPluginsDemo::start() {
    // The saved coins show from the start, not only after the next reward.
    if (totalCoins) {
        totalCoins->setText("Total Coins: " + std::to_string(engine::Preferences::getInt(TotalCoinsKey, 0)));
    }
    // The instance and its panel reference can each be unset, so both are tested, in this order,
    // before the scale is set to full size.
    if (CrossPromoBanner::Instance && CrossPromoBanner::Instance->_CrossPromoPannel) {
        CrossPromoBanner::Instance->_CrossPromoPannel->transform().setLocalScale({1, 1, 1});
    }
}

void TarvixAllPluginsDemo::showBanner() {
    if (auto* m = ads()) {
        m->showBanner();
    }
}
void TarvixAllPluginsDemo::hideBanner() {
    if (auto* m = ads()) {
        m->hideBanner();
    }
}
void TarvixAllPluginsDemo::destroyBanner() {
    if (auto* m = ads()) {
        m->destroyBanner();
    }
}
void TarvixAllPluginsDemo::showNativeRect() {
    if (auto* m = ads()) {
        m->showNativeRect();
    }
}
void TarvixAllPluginsDemo::hideNativeRect() {
    if (auto* m = ads()) {
        m->hideNativeRect();
    }
}
void TarvixAllPluginsDemo::destroyNativeRect() {
    if (auto* m = ads()) {
        m->destroyNativeRect();
    }
}
void TarvixAllPluginsDemo::showInterstitialMainMenu() {
    if (auto* m = ads()) {
        m->ShowInterstitial(PlaceholderName::MainMenuPlay);
    }
}
void TarvixAllPluginsDemo::showInterstitialExit() {
    if (auto* m = ads()) {
        m->ShowInterstitial(PlaceholderName::Location1);
    }
}
void TarvixAllPluginsDemo::showInterstitialStore() {
    if (auto* m = ads()) {
        m->ShowInterstitial(PlaceholderName::ItemSelectNext);
    }
}
void TarvixAllPluginsDemo::showCrossPromoInterstitial() {
    if (auto* m = ads()) {
        m->ShowInterstitial(PlaceholderName::MainMenuPlay);
    }
}

void TarvixAllPluginsDemo::showRewardedMainMenuVideo() {
    if (auto* m = ads()) {
        // The lambda holds a bare this and does not keep the panel alive, so the panel must still
        // exist when the callback runs.
        m->ShowRewardedVideo(PlaceholderName::MainMenuRewarded, *this,
                             [this](const std::string& s, const std::string& t) { onRewarded(s, t); });
    }
}

void TarvixAllPluginsDemo::showRewardedStoreVideo() {
    if (auto* m = ads()) {
        m->ShowRewardedVideo(PlaceholderName::ItemSelectionRewarded, *this,
                             [this](const std::string& s, const std::string& t) { onRewarded(s, t); });
    }
}

void TarvixAllPluginsDemo::onRewarded(const std::string& adState, const std::string&) {
    // Only the completed state pays; with any other state the total and the label stay as they
    // were.
    if (adState != RezidaDuvManager::RewardCompleteState) {
        return;
    }
    TarvixLogsManager::DebugLog(*this, "You got 100 coins reward");
    // The sum starts from the saved value, not from the label. With 250 saved, 350 is stored and
    // shown; with nothing saved the first reward gives 100.
    const int total = engine::Preferences::getInt(TotalCoinsKey, 0) + 100;
    // Saved before the label is touched, so the reward counts even on a panel without a label.
    engine::Preferences::setInt(TotalCoinsKey, total);
    if (totalCoins) {
        totalCoins->setText("Total Coins: " + std::to_string(total));
    }
}

void TarvixAllPluginsDemo::FlurryEventsBtnClick(engine::GameObject* btn) {
    // The object's name is the event name, so renaming a button in the scene changes what is
    // logged.
    if (btn) {
        TarvixAnalyticsManager::Log(btn->name());
    }
}

void TarvixAllPluginsDemo::ShowCrossPromoiconsWithXButton() {
    if (CrossPromoClientController::Instance) {
        CrossPromoClientController::Instance->ShowIcons(ScreeName::MainMenu);
    }
}

} // namespace game
