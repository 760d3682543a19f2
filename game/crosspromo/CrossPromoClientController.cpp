#include "game/crosspromo/CrossPromoClientController.h"
#include "game/crosspromo/CrossPromoInstance.h"

#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace game {

namespace {
const engine::StaticState::Registration registration{"CrossPromoClientController",
                                                     [] { CrossPromoClientController::Instance.reset(); }};
} // namespace

void CrossPromoClientController::awake() {
    if (claimCrossPromoInstance(Instance, *this)) {
        HideFlag = false;
    }
}

void CrossPromoClientController::onDestroy() {
    releaseCrossPromoInstance(Instance, *this);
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
        _CrossPromoPannel->transform().setLocalScale(engine::Vector3(0, 0, 0));
    }
}

void CrossPromoClientController::OnClick() {
    // The click (store page and analytics event) belongs to the cross-promotion displays.
}

void CrossPromoClientController::HideBtnClick() {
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
