/*
 * Loads one level's thief count into the shared counter, plays its optional intro, and hands its
 * own aid box objects to the hub's module.
 */
#include "game/missions/RuvakLevel.h"

#include "game/missions/bridgeUtils.h"

#include "engine/core/StaticState.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"RuvakLevel", [] { RuvakLevel::killedEnemies = 0; }};
} // namespace

void RuvakLevel::awake() {
    if (!changeAidbox) {
        return;
    }
    if (bridgeUtils* hub = bridgeUtils::instance.get(); hub && hub->aidboxScr) {
        // Both references are overwritten together, even when one is empty, so a level that sets
        // changeAidbox supplies both boxes.
        hub->aidboxScr->orignal = orignal;
        hub->aidboxScr->inMouthObject = DogmouthBox;
    }
}

void RuvakLevel::start() {
    killedEnemies = Enemies;
    if (Cutscene) {
        startSequence(introCutscene());
    }
}

engine::Sequence RuvakLevel::introCutscene() {
    Cutscene->setActive(true);
    co_await engine::wait(CutscneTime);
    // Checked again because the object may have gone during the wait.
    if (Cutscene) {
        Cutscene->setActive(false);
    }
}

} // namespace game
