#include "game/crosspromo/CrossPromoBanner.h"
#include "game/crosspromo/CrossPromoInstance.h"

#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"CrossPromoBanner",
                                                     [] { CrossPromoBanner::Instance.reset(); }};
} // namespace

void CrossPromoBanner::awake() {
    claimCrossPromoInstance(Instance, *this);
}

void CrossPromoBanner::onDestroy() {
    releaseCrossPromoInstance(Instance, *this);
}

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
    // The click (store page and analytics event) belongs to the cross-promotion displays.
}

} // namespace game
