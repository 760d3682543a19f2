#include "game/crosspromo/CrossPromoBanner.h"

#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"CrossPromoBanner",
                                                     [] { CrossPromoBanner::Instance.reset(); }};
} // namespace

void CrossPromoBanner::awake() {
    if (Instance && Instance.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    Instance = this;
    if (!gameObject().transform().parent()) {
        engine::dontDestroyOnLoad(gameObject());
    }
}

void CrossPromoBanner::onDestroy() {
    if (Instance.get() == this) {
        Instance.reset();
    }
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
