/*
 * Shows a rotating advertisement for other applications once a list of them arrives. start() hides
 * the panel and subscribes to the loaded event; the handler starts a sequence that puts one app at
 * a time on the button and copies its address and package name into the fields OnClick reads.
 * Showing and hiding change only the scale, while the rotation is what activates the panel.
 */
#include "game/crosspromo/CrossPromoBanner.h"
#include "game/crosspromo/CrossPromoInstance.h"
#include "game/crosspromo/CrossPromotionServerController.h"

#include "game/ads/TarvixLogsManager.h"
#include "game/analytics/TarvixAnalyticsManager.h"

#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"CrossPromoBanner",
                                                     [] { CrossPromoBanner::Instance.reset(); }};

// Gives null for an unset button as well as for one without an image, so callers make a single
// test.
engine::Image* buttonImage(const engine::Ref<engine::Button>& button) {
    return button ? button->gameObject().getComponent<engine::Image>() : nullptr;
}
} // namespace

void CrossPromoBanner::awake() {
    claimCrossPromoInstance(Instance, *this);
}

void CrossPromoBanner::start() {
    if (_CrossPromoPannel) {
        _CrossPromoPannel->transform().setLocalScale(engine::Vector3(0, 0, 0));
        _CrossPromoPannel->setActive(false);
    }
    if (engine::Image* image = buttonImage(_crossPromoBtn)) {
        image->setEnabled(false);
    }
    if (_crossPromoBtn) {
        // The listener belongs to the button, so it holds a checked reference in case the banner
        // is gone when a click comes.
        _crossPromoBtn->onClick().addListener([self = engine::Ref<CrossPromoBanner>(this)] {
            if (self) {
                self->OnClick();
            }
        });
    }
    CrossPromotionServerController::_onCrossPromoBannerLoaded.add(
        [this](const std::vector<AppDetails>& apps) { onCrossPromoBannerLoaded(apps); }, this);
    subscribed_ = true;
}

void CrossPromoBanner::onDestroy() {
    // A banner destroyed before start() has nothing to remove. Otherwise the loop removes every
    // handler registered under this owner, since the handler captures a raw pointer to the banner.
    if (subscribed_) {
        while (CrossPromotionServerController::_onCrossPromoBannerLoaded.removeOne(this)) {
        }
    }
    releaseCrossPromoInstance(Instance, *this);
}

void CrossPromoBanner::onCrossPromoBannerLoaded(const std::vector<AppDetails>& apps) {
    TarvixLogsManager::DebugLog(*this, "onCrossPromoBannerLoaded");
    if (!apps.empty()) {
        startSequence(rotation(apps));
    }
}

// The list is taken by value because the sequence keeps using it across waits, long after the
// event's own list may have gone.
engine::Sequence CrossPromoBanner::rotation(std::vector<AppDetails> apps) {
    while (true) {
        if (_CrossPromoPannel) {
            _CrossPromoPannel->setActive(true);
        }
        engine::Image* image = buttonImage(_crossPromoBtn);
        if (image) {
            image->setEnabled(true);
        }
        // Another rotation may have moved the shared index past this list's end.
        if (currentIndex < 0 || currentIndex >= static_cast<int>(apps.size())) {
            currentIndex = 0;
        }
        const AppDetails& app = apps[static_cast<std::size_t>(currentIndex)];
        if (image) {
            image->setSprite(app.icon);
        }
        currentURL = app.url;
        currentPackage = app.packageName;
        // The index moves on as soon as the app is shown, so it names the next one; with three
        // apps it runs 0, 1, 2, 0. Clicks therefore use the copied fields, not the index.
        currentIndex = (currentIndex + 1) % static_cast<int>(apps.size());
        co_await engine::waitRealtime(RotationSeconds);
    }
}

// Called before any list has arrived, this sets the scale but the panel stays inactive until a
// rotation begins.
void CrossPromoBanner::ShowCrossPromoBanner() {
    if (_CrossPromoPannel) {
        _CrossPromoPannel->transform().setLocalScale(engine::Vector3(1, 1, 1));
    }
}

void CrossPromoBanner::HideCrossPromoBanner() {
    if (_CrossPromoPannel) {
        _CrossPromoPannel->transform().setLocalScale(engine::Vector3(0, 0, 0));
    }
}

void CrossPromoBanner::OnClick() {
    TarvixAnalyticsManager::Log("cp_banner_clk_" + currentPackage);
    engine::Application::openURL(currentURL);
}

} // namespace game
