/*
 * Drives one on-screen button that cycles through promoted apps. start() hides the panel and
 * subscribes to the server controller's icon event; each non-empty list that arrives starts a
 * sequence that writes the current app's icon, link and package into shared fields. OnClick()
 * reads those same fields, so a click leads to the app on display. Two separate switches decide
 * whether the panel is seen: its scale, set by ShowIcons() and HideIcons(), and its active state,
 * tied to HideFlag and the close button.
 */
#include "game/crosspromo/CrossPromoClientController.h"
#include "game/crosspromo/CrossPromoInstance.h"
#include "game/crosspromo/CrossPromotionServerController.h"

#include "game/ads/TarvixLogsManager.h"
#include "game/analytics/TarvixAnalyticsManager.h"

#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace game {

namespace {
const engine::StaticState::Registration registration{"CrossPromoClientController",
                                                     [] { CrossPromoClientController::Instance.reset(); }};
} // namespace

void CrossPromoClientController::awake() {
    // Only the kept instance clears HideFlag, so a value loaded from scene data does not start it
    // off as closed.
    if (claimCrossPromoInstance(Instance, *this)) {
        HideFlag = false;
    }
}

void CrossPromoClientController::start() {
    if (_CrossPromoPannel) {
        // Both switches start off: the panel appears once ShowIcons() has restored the scale and a
        // rotation step has activated it.
        _CrossPromoPannel->transform().setLocalScale(engine::Vector3(0, 0, 0));
        _CrossPromoPannel->setActive(false);
    }
    if (engine::Image* image =
            _crossPromoBtn ? _crossPromoBtn->gameObject().getComponent<engine::Image>() : nullptr) {
        image->setEnabled(false);
    }
    if (_Bagde) {
        _Bagde->setEnabled(false);
    }
    if (_crossPromoBtn) {
        _crossPromoBtn->onClick().addListener([self = engine::Ref<CrossPromoClientController>(this)] {
            if (self) {
                self->OnClick();
            }
        });
    }
    // The trailing `this` is the key that removeOne() matches in onDestroy(). The lambda holds a
    // bare pointer, so the subscription must not outlive this component.
    CrossPromotionServerController::_onCrossPromoIconLoaded.add(
        [this](const std::vector<AppDetails>& apps) { onCrossPromoIconLoaded(apps); }, this);
    subscribed_ = true;
}

void CrossPromoClientController::onDestroy() {
    if (subscribed_) {
        // Each call removes one subscription, so the loop repeats until none is left under this
        // key.
        while (CrossPromotionServerController::_onCrossPromoIconLoaded.removeOne(this)) {
        }
    }
    releaseCrossPromoInstance(Instance, *this);
}

void CrossPromoClientController::onCrossPromoIconLoaded(const std::vector<AppDetails>& apps) {
    TarvixLogsManager::DebugLog(*this, "onCrossPromoIconLoaded");
    // rotation() divides by the list's size and indexes into it, so an empty list must never reach
    // it.
    if (!apps.empty()) {
        startSequence(rotation(apps));
    }
}

// Takes the list by value because the sequence goes on long after the event call that supplied it
// has returned.
engine::Sequence CrossPromoClientController::rotation(std::vector<AppDetails> apps) {
    while (true) {
        // Checked on each pass, so a panel the user closed is not brought back by the next app.
        if (_CrossPromoPannel && !HideFlag) {
            _CrossPromoPannel->setActive(true);
        }
        engine::Image* image =
            _crossPromoBtn ? _crossPromoBtn->gameObject().getComponent<engine::Image>() : nullptr;
        if (image) {
            image->setEnabled(true);
        }
        if (_Bagde) {
            _Bagde->setEnabled(true);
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
        // With three apps the index runs 0, 1, 2, 0. During the wait it already names the next
        // app, while currentURL and currentPackage still describe the one shown.
        currentIndex = (currentIndex + 1) % static_cast<int>(apps.size());
        co_await engine::waitRealtime(RotationSeconds);
    }
}

void CrossPromoClientController::ShowIcons(ScreeName screenName) {
    if (!_CrossPromoPannel) {
        return;
    }
    const int screen = static_cast<int>(screenName);
    // The entry for a screen is the one at its number (the list is indexed by screen).
    if (screen >= 0 && screen <= 3 && screen < static_cast<int>(_crossPromoModel.size())) {
        const CrossPromoModel& m = _crossPromoModel[static_cast<std::size_t>(screen)];
        if (_hideButton) {
            _hideButton->setActive(m.hideButtonShowstatus == StatusOfCrossButtonShow::YES);
        }
        if (auto* rect = _CrossPromoPannel->getComponent<engine::RectTransform>()) {
            rect->setAnchoredPosition(engine::Vector2(m.iconPosition.x, m.iconPosition.y));
            rect->setSizeDelta(m.iconSize);
        }
    }
    _CrossPromoPannel->transform().setLocalScale(engine::Vector3(1, 1, 1));
}

void CrossPromoClientController::HideIcons() {
    if (_CrossPromoPannel) {
        // Leaves HideFlag and the active state alone, so a later ShowIcons() does not undo the
        // user's close.
        _CrossPromoPannel->transform().setLocalScale(engine::Vector3(0, 0, 0));
    }
}

void CrossPromoClientController::OnClick() {
    TarvixAnalyticsManager::Log("cp_icon_clk_" + currentPackage);
    engine::Application::openURL(currentURL);
}

void CrossPromoClientController::HideBtnClick() {
    // Without the flag, a running rotation would activate the panel again at its next step.
    HideFlag = true;
    if (_CrossPromoPannel) {
        _CrossPromoPannel->setActive(false);
    }
    if (_hideButton) {
        _hideButton->setActive(false);
    }
}

void CrossPromoClientController::ShowIconsAfterHiddenInterval() {
    HideFlag = false;
    if (_CrossPromoPannel) {
        _CrossPromoPannel->setActive(true);
    }
    if (_hideButton) {
        _hideButton->setActive(true);
    }
}

} // namespace game
