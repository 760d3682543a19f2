/*
 * Plays the current level's cutscenes one at a time. playCutscene switches on the cutscene object
 * that index points to and poses the camera, then leaves the rest to the afterCut sequence. That
 * sequence pauses the timer, shows the camera, waits, and undoes each of these before it runs the
 * callback and moves index on. tempTrans carries the shown object from the first half to the
 * second.
 */
#include "game/missions/cutsceneController.h"

#include "game/core/playerPrefz.h"
#include "game/core/timeController.h"

#include "engine/core/StaticState.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"cutsceneController",
                                                     [] { cutsceneController::instance.reset(); }};
} // namespace

void cutsceneController::awake() {
    clevel = playerPrefz::getCurrentLevel(1);
    if (cam) {
        cam->setActive(false);
    }
    instance = this;
}

void cutsceneController::onDestroy() {
    // A newer controller may have replaced this one in awake; its registration must survive this
    // one's destruction.
    if (instance.get() == this) {
        instance.reset();
    }
}

engine::Transform* cutsceneController::levelEntry() const {
    // Levels count from 1 and children from 0: with three children, clevel 3 gives child(2), while
    // 0 and 4 give null.
    if (!levelsObjects || clevel < 1 || clevel > levelsObjects->childCount()) {
        return nullptr;
    }
    return levelsObjects->child(clevel - 1);
}

bool cutsceneController::cutsceneAvailable() const {
    const engine::Transform* level = levelEntry();
    return level && index < level->childCount();
}

void cutsceneController::playCutscene(OnTaskComplete callback) {
    if (cutsceneAvailable()) {
        engine::Transform* cutscene = levelEntry()->child(index);
        tempTrans = engine::Ref<engine::Transform>(cutscene);
        cutscene->gameObject().setActive(true);
        // The pose is set while afterCut has yet to switch the camera on, so the shot opens in
        // place.
        if (cam && cutscene->childCount() > 0) {
            const engine::Transform* pose = cutscene->child(0);
            cam->transform().setPosition(pose->position());
            cam->transform().setRotation(pose->rotation());
        }
    }
    startSequence(afterCut(std::move(callback)));
}

engine::Sequence cutsceneController::afterCut(OnTaskComplete callback) {
    co_await engine::waitUntil([] { return static_cast<bool>(timeController::instance); });
    // Only a countdown that was running is resumed: an untimed level must not start one here.
    const bool wasRunning = timeController::instance && timeController::instance->running();
    if (timeController::instance) {
        timeController::instance->pause();
    }
    if (cam) {
        cam->setActive(true);
    }
    co_await engine::wait(ShowSeconds);
    // Tested again because the timer may have been destroyed during the wait.
    if (timeController::instance && wasRunning) {
        timeController::instance->resume();
    }
    if (cam) {
        cam->setActive(false);
    }
    if (tempTrans) {
        tempTrans->gameObject().setActive(false);
    }
    if (callback) {
        callback();
    }
    ++index;
}

} // namespace game
