/*
 * Brings the saved current level to life and wires the scene for its mission. start() picks and
 * activates the level object and copies its configuration into tempGD; init_level() then reads
 * only that copy to set up the timer, the cut camera, the bomb object and one helper per mission
 * type. The helpers reach the mission modules through the bridgeUtils hub and rely on init_level()
 * having found it. A timed level may leave a sequence waiting to resume the paused countdown.
 */
#include "game/missions/RuvakGame.h"

#include "game/core/gameUIController.h"
#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/core/timeController.h"
#include "game/missions/RuvakLevel.h"
#include "game/missions/bridgeUtils.h"

#include "engine/core/Log.h"

namespace game {

void RuvakGame::start() {
    currentLevel = playerPrefz::getCurrentLevel(1);
    // Levels count from 1 and children from 0: with 5 children, levels 1 to 5 pass and level 5 is
    // child 4. Otherwise nothing is activated and init_level() does not run.
    if (!levels_transform || currentLevel < 1 || currentLevel > levels_transform->childCount()) {
        engine::Log::error("RuvakGame: level {} has no object under the level table", currentLevel);
        return;
    }
    engine::Transform* level = levels_transform->child(currentLevel - 1);
    // Activation comes before init_level(), because RuvakLevel::awake() may replace the aid box
    // objects that firstAidLevel() goes on to use.
    level->gameObject().setActive(true);
    if (const auto* data = level->gameObject().getComponent<RuvakLevel>()) {
        tempGD = data->lData;
    }
    init_level();
}

void RuvakGame::init_level() {
    if (tempGD.useTime) {
        if (timeController::instance) {
            timeController::instance->startTimerLevel(tempGD.time);
            // The countdown shows from the start but runs from the player's confirmation of the
            // objective: reading it must not cost time.
            const gameUIController* hud = gameUIController::instance.get();
            if (hud && hud->startFromObjective && statics_::MODE == 1 && !statics_::GAMEPLAY_STARTED) {
                timeController::instance->pause();
                // The cast drops the fraction, so 59.9 gives 59.
                timeController::timeI = static_cast<int>(timeController::time);
                startSequence(resumeTimerOnConfirm());
            }
        }
    } else if (gsc.timeBar) {
        gsc.timeBar->setActive(false);
    }
    bridgeUtils* hub = bridgeUtils::instance.get();
    // Without a hub the level keeps only its timer setup. The three mission helpers use the hub
    // unchecked, so this return must stay ahead of the switch.
    if (!hub) {
        return;
    }
    if (tempGD.optCutCam && hub->cutScr) {
        hub->cutScr->setCam(tempGD.optCutCam.get());
    }
    if (hub->bombDiffScr) {
        engine::Transform* t = &hub->bombDiffScr->transform();
        // Climbs at most two parents and stops early at a root, so a module two levels below the
        // bomb's top object yields that top object.
        for (int up = 0; up < 2 && t->parent(); ++up) {
            t = t->parent();
        }
        bomb_go = engine::Ref<engine::GameObject>(&t->gameObject());
        // Hidden whatever the mission type; bombLevel() shows it again, so this has to precede the
        // switch.
        bomb_go->setActive(false);
    }
    switch (tempGD.currentType) {
    case levelType::bombDiffuse:
        bombLevel();
        break;
    case levelType::catchTheif:
        // The thief inside the level object sets up the start shot and the distance bar itself.
        break;
    case levelType::findSomthing:
        findLevel();
        break;
    case levelType::firstAid:
        firstAidLevel();
        break;
    }
}

void RuvakGame::bombLevel() {
    bridgeUtils* hub = bridgeUtils::instance.get();
    if (bomb_go) {
        bomb_go->setActive(true);
        // Without a location the bomb appears where the scene placed it.
        if (tempGD.location) {
            bomb_go->transform().setPosition(tempGD.location->position());
        }
    }
    if (hub->distanceScr) {
        hub->distanceScr->enableFeature_bar();
    }
}

void RuvakGame::findLevel() {
    bridgeUtils* hub = bridgeUtils::instance.get();
    if (!tempGD.thing || !hub->distanceScr) {
        return;
    }
    hub->distanceScr->destination = tempGD.thing;
    hub->distanceScr->enableFeature_bar();
    hub->distanceScr->enableFeature_levelComp(FindDistance);
}

void RuvakGame::firstAidLevel() {
    bridgeUtils* hub = bridgeUtils::instance.get();
    if (tempGD.location && hub->aidboxScr) {
        hub->aidboxScr->enableService(tempGD.location.get());
    }
}

} // namespace game

namespace game {

engine::Sequence RuvakGame::resumeTimerOnConfirm() {
    co_await engine::waitUntil([] { return statics_::GAMEPLAY_STARTED; });
    // The wait can last any number of frames, so the controller is looked up again instead of
    // being kept from before it.
    if (timeController::instance) {
        timeController::instance->resume();
    }
}

} // namespace game
