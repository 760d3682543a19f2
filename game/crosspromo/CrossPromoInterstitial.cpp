#include "game/crosspromo/CrossPromoInterstitial.h"
#include "game/crosspromo/CrossPromoInstance.h"

#include "game/analytics/TarvixAnalyticsManager.h"

#include "engine/core/StaticState.h"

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

void CrossPromoInterstitial::onDestroy() {
    releaseCrossPromoInstance(Instance, *this);
}

void CrossPromoInterstitial::showInterstitial() {
    if (!_isLoaded) {
        return;
    }
    _onAdOpening.raise("video");
    if (_interstitialPanel) {
        _interstitialPanel->setActive(true);
    }
    TarvixAnalyticsManager::Log("cp_inter_Impr_" + currentPackage);
}

void CrossPromoInterstitial::hideInterstitial() {
    // Advancing through the loaded list belongs to the cross-promotion displays; closing is shared.
    _onAdClosed.raise("video");
    if (_interstitialPanel) {
        _interstitialPanel->setActive(false);
    }
}

void CrossPromoInterstitial::OnClick() {
    // The click (store page and analytics event) belongs to the cross-promotion displays.
}

} // namespace game
