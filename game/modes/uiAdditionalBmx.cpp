/*
 * Shows and hides the panels that end a run and tells gameController the result. A refused or
 * unavailable video leads through afterNotAvailingVideo to fail, while a granted one leads to
 * giveReward, which restarts the scene. Listeners of event_uiEnd are called before the end panel
 * is shown.
 */
#include "game/modes/uiAdditionalBmx.h"

#include "game/core/gameController.h"
#include "game/core/statics_.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StaticState.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"uiAdditionalBmx",
                                                     [] { uiAdditionalBmx::instance.reset(); }};

void setActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) {
        go->setActive(active);
    }
}
} // namespace

void uiAdditionalBmx::awake() {
    instance = this;
}

void uiAdditionalBmx::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

void uiAdditionalBmx::callWatchVideo() {
    setActive(purchasePanel, true);
}

// The choice rests on the name of the button's object, so renaming that object in the scene turns
// the offer off.
void uiAdditionalBmx::buttonX(engine::Button* b) {
    const std::string name = b ? b->gameObject().name() : std::string();
    if (name == "WatchVideo" || name == "watchVideo") {
        engine::Log::info("1");
        if (gameController::instance) {
            gameController::instance->watchVideoTime();
        }
    } else {
        engine::Log::info("2");
    }
}

void uiAdditionalBmx::afterNotAvailingVideo() {
    setActive(purchasePanel, false);
    if (!fail_ui_should_not_appear) {
        fail();
        event_uiEnd.invoke();
        setActive(endPanel, true);
    }
}

// Shows only the fail panel; the end event and the end panel come from afterNotAvailingVideo,
// whereas win raises both itself.
void uiAdditionalBmx::fail() {
    if (gameController::instance) {
        gameController::instance->gpEndCommon(false);
    }
    setActive(failPnl, true);
}

void uiAdditionalBmx::win() {
    event_uiEnd.invoke();
    setActive(endPanel, true);
    setActive(winPnl, true);
    if (gameController::instance) {
        gameController::instance->LevelPassedFunctionsOnly();
    }
}

void uiAdditionalBmx::giveReward() {
    // The flag is kept in statics_ because the reload replaces this object, and it is set before
    // the load begins.
    statics_::bmx_continueFromCP = true;
    engine::SceneManager::loadScene(engine::SceneManager::activeSceneIndex());
}

} // namespace game
