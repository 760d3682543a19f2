/*
 * Keeps one controller alive across scene loads through a static reference, switches its canvas on
 * request and can start the move to the main menu.
 */
#include "game/ads/adsController.h"
#include "game/core/statics_.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StaticState.h"

namespace game {
namespace {

// A reference left over from before would send the next controller into the copy branch of awake.
const engine::StaticState::Registration reset{"adsController", [] { adsController::instance.reset(); }};

} // namespace

void adsController::awake() {
    if (!instance) {
        instance = this;
        if (next) {
            // The method is found by its text, which must match the name given in describe().
            invoke("next1", 1.0f);
        }
    } else if (instance.get() != this) {
        engine::destroy(gameObject());
    }
    if (instance) {
        engine::dontDestroyOnLoad(*instance);
    }
    // Also a copy on its way out hides its canvas first.
    newGameActive(false);
}

void adsController::newGameActive(bool v) {
    if (newGameCanvas) {
        newGameCanvas->setActive(v);
    }
}

void adsController::next1() {
    engine::SceneManager::loadScene(statics_::scene_number_mainMenu);
}

} // namespace game
