/*
 * Runs the loading screen as one timed sequence. awake prepares stored data and reports a bad
 * delay, then start launches loadNext, which swaps the banners, waits and changes scene. The
 * public banner methods just forward to the ad hooks.
 */
#include "game/frontend/nextSceneLoad.h"

#include "game/core/AdHooks.h"
#include "game/core/playerPrefz.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

#include <cmath>

namespace game {

// A delay of -2 waits 2.01 s; NaN and infinity both wait 0.01 s.
float nextSceneLoad::waitFor(float delay) {
    return (std::isfinite(delay) ? std::fabs(delay) : 0.0f) + Margin;
}

void nextSceneLoad::awake() {
    playerPrefz::onceInADevice();
    if (!std::isfinite(delay_to_load)) {
        engine::Log::error("nextSceneLoad on \"{}\": delay_to_load is not a number; loading after {} s",
                           gameObject().path(), Margin);
    }
}

void nextSceneLoad::start() {
    startSequence(loadNext());
}

engine::Sequence nextSceneLoad::loadNext() {
    NativeBannerHide();
    BannerShow();
    co_await engine::wait(waitFor(delay_to_load));
    const int next = engine::SceneManager::activeSceneIndex() + 1;
    engine::SceneSource* source = engine::Engine::current().sceneSource();
    // With no scene source the check is skipped and the load is tried anyway.
    if (source && !source->hasScene(next)) {
        engine::Log::error("nextSceneLoad on \"{}\": there is no scene {} to load", gameObject().path(), next);
        co_return;
    }
    engine::SceneManager::loadScene(next);
}

void nextSceneLoad::BannerShow() {
    BannerShowHook();
}

void nextSceneLoad::BannerHide() {
    BannerHideHook();
}

void nextSceneLoad::NativeBannerShow() {
    NativeBannerShowHook();
}

void nextSceneLoad::NativeBannerHide() {
    NativeBannerHideHook();
}

} // namespace game
