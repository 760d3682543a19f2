/*
 * Prepares a fire level and later switches it from driving to fighting the fire. At start the
 * stored level picks a table entry, whose rates are written into the screen's fields and whose
 * building gives the fire objects their place. Arrival then runs once: it rearranges the displays,
 * shows the screen, and halts timer, fuel and driving controls. The rates have to be written
 * before the screen's own start() reads them.
 */
#include "game/modes/fireExtGame.h"

#include "game/core/gameUIController.h"
#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/core/timeController.h"
#include "game/economy/fuelHandling.h"
#include "game/modes/fireExtgCanvas.h"

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

#include <algorithm>

namespace game {

namespace {
const engine::StaticState::Registration registration{"fireExtGame", [] { fireExtGame::instance.reset(); }};
} // namespace

void fireExtGame::awake() {
    instance = this;
}

void fireExtGame::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

void fireExtGame::start() {
    // Nothing stored yet (the scene opened directly): the first level.
    level = std::max(1, playerPrefz::getCurrentLevel(mode));
    // Levels count from 1 and the table from 0, so level 1 reads entry 0. Past the end of the
    // table the screen keeps its own values and the fire objects are not moved.
    if (level < 1 || level > static_cast<int>(arrayLevels.size())) {
        engine::Log::error("fireExtGame on {}: level {} is not in its table of {} levels", gameObject().path(), level,
                           arrayLevels.size());
        return;
    }
    const fireEData& e = arrayLevels[static_cast<std::size_t>(level - 1)];
    if (fireExtgCanvas* c = fire_cont.get()) {
        c->fBar_startValue = e.startValueBar;
        c->fBar_IncRate = e.incSpeed;
        c->fBar_reduceRate = e.reduceSpeed;
    } else {
        engine::Log::error("fireExtGame on {}: no fire-fighting screen (fire_cont)", gameObject().path());
    }
    // This is the table's value; the screen adds the item's bonus later, in its own start().
    engine::Log::info("spray strength {}", e.incSpeed);
    if (engine::Transform* b = e.building.get()) {
        // Either object may be missing; the other is still placed.
        for (engine::GameObject* go : {fireParts.get(), fireCObject.get()}) {
            if (go) {
                go->transform().setPosition(b->position());
                go->transform().setRotation(b->rotation());
            }
        }
    }
}

void fireExtGame::settingFunc() {
    if (setting_UI.fuelThing) {
        setting_UI.fuelThing->setActive(false);
    }
    if (setting_UI.cashBar) {
        setting_UI.cashBar->setActive(false);
    }
    if (setting_UI.timerUI && setting_UI.newTimerPosition) {
        setting_UI.timerUI->transform().setPosition(setting_UI.newTimerPosition->position());
    }
}

void fireExtGame::enableFireScene() {
    // Not before the objective is confirmed: the drive starts with it.
    if (arrived_ || !statics_::GAMEPLAY_STARTED) {
        return;
    }
    // Set first and not cleared here, so repeated arrival calls do nothing. A call made before
    // gameplay has started leaves it unset, and a later one can still succeed.
    arrived_ = true;
    settingFunc();
    if (fireCObject) {
        fireCObject->setActive(true);
    }
    if (timeController::instance) {
        timeController::instance->start_ = false;
    }
    // The fuel component is looked up on this same object; elsewhere in the scene it would not be
    // found.
    if (fuelHandling* fuel = gameObject().getComponent<fuelHandling>()) {
        fuel->pause = true;
    }
    if (gameUIController::instance) {
        gameUIController::instance->controls_UI_active(1, false);
    }
}

} // namespace game
