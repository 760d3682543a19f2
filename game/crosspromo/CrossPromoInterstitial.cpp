/*
 * Runs the full-screen promotion from loaded list to closed panel. An arriving list is stored and
 * its current app prepared at once, so showInterstitial() only has to activate the panel. Each
 * hideInterstitial() counts an impression and prepares the next app, until the list has had as
 * many impressions as it has apps and isLoaded() turns false.
 */
#include "game/crosspromo/CrossPromoInterstitial.h"
#include "game/crosspromo/CrossPromoInstance.h"
#include "game/crosspromo/CrossPromotionServerController.h"

#include "game/ads/TarvixLogsManager.h"
#include "game/analytics/TarvixAnalyticsManager.h"

#include "engine/core/StaticState.h"
#include "engine/platform/Application.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"CrossPromoInterstitial", [] {
                                                         CrossPromoInterstitial::Instance.reset();
                                                         CrossPromoInterstitial::_onAdLoaded.clear();
                                                         CrossPromoInterstitial::_onAdOpening.clear();
                                                         CrossPromoInterstitial::_onAdClosed.clear();
                                                     }};
} // namespace

void CrossPromoInterstitial::awake() {
    claimCrossPromoInstance(Instance, *this);
}

void CrossPromoInterstitial::start() {
    _crossPromoAppsData.clear();
    if (_installButton) {
        _installButton->onClick().addListener([self = engine::Ref<CrossPromoInterstitial>(this)] {
            if (self) {
                self->OnClick();
            }
        });
    }
    CrossPromotionServerController::_onInterstitialLoaded.add(
        [this](const std::vector<AppDetails>& apps) { onInterstitialLoaded(apps); }, this);
    subscribed_ = true;
}

void CrossPromoInterstitial::onDestroy() {
    if (subscribed_) {
        // Repeats until no subscription with this key remains, since the handler captures a bare
        // `this`.
        while (CrossPromotionServerController::_onInterstitialLoaded.removeOne(this)) {
        }
    }
    releaseCrossPromoInstance(Instance, *this);
}

void CrossPromoInterstitial::onInterstitialLoaded(const std::vector<AppDetails>& apps) {
    TarvixLogsManager::DebugLog(*this, "CrossPromotionServerController__onInterstitialLoaded()");
    _onAdLoaded.raise("Interstitial");
    _isLoaded = true;
    _crossPromoAppsData = apps;
    maxCount = static_cast<int>(apps.size());
    // imprCount runs on across lists, so each list is measured from its own starting point. If
    // three apps arrive when the count is 5, the third hide makes it 8, and 8 - 5 >= 3 ends the
    // list.
    listStartImpr_ = imprCount;
    showCurrent();
}

void CrossPromoInterstitial::showCurrent() {
    if (_crossPromoAppsData.empty()) {
        return;
    }
    // The index carries over between lists, so a shorter new list can leave it past the end; it
    // then restarts at the first app.
    if (currentIndex < 0 || currentIndex >= static_cast<int>(_crossPromoAppsData.size())) {
        currentIndex = 0;
    }
    const AppDetails& app = _crossPromoAppsData[static_cast<std::size_t>(currentIndex)];
    if (_adImage) {
        _adImage->setSprite(app.icon);
    }
    currentURL = app.url;
    currentPackage = app.packageName;
}

void CrossPromoInterstitial::showInterstitial() {
    if (!_isLoaded) {
        return;
    }
    _onAdOpening.raise("video");
    if (_interstitialPanel) {
        _interstitialPanel->setActive(true);
    }
    // currentPackage was set by showCurrent() when this app was prepared, so the event names the
    // picture on screen.
    TarvixAnalyticsManager::Log("cp_inter_Impr_" + currentPackage);
}

void CrossPromoInterstitial::hideInterstitial() {
    _onAdClosed.raise("video");
    if (_interstitialPanel) {
        _interstitialPanel->setActive(false);
    }
    ++imprCount;
    if (imprCount - listStartImpr_ >= maxCount) {
        _isLoaded = false;
    }
    if (_crossPromoAppsData.empty()) {
        return;
    }
    // With three apps, index 2 steps to 3 and wraps to 0.
    ++currentIndex;
    if (currentIndex >= static_cast<int>(_crossPromoAppsData.size())) {
        currentIndex = 0;
    }
    showCurrent();
}

void CrossPromoInterstitial::OnClick() {
    // Logging and opening must come before hideInterstitial(), which moves currentPackage and
    // currentURL on to the next app.
    TarvixAnalyticsManager::Log("cp_inter_clk_" + currentPackage);
    engine::Application::openURL(currentURL);
    hideInterstitial();
}

} // namespace game
