/*
 * Runs a taxi level as a small state machine over `transitions`, with `index` as the current leg.
 * levelStart waits for the game flow, takes its markers and calls initTask, which places the
 * marker and activates the character or vehicle. A hit arrives in triggered, which works through
 * the sub-points and then calls triggerAccepted; that puts the leg's actor away and goes on to
 * nextFunc, directly or after a cutscene. nextFunc does the passenger bookkeeping, advances
 * `index` and either calls initTask again or passes the level.
 */
#include "game/modes/levelTransFlyTaxi.h"

#include "game/core/gameController.h"
#include "game/core/gameUIController.h"
#include "game/missions/cutsceneController.h"
#include "game/modes/levelCountdown.h"
#include "game/modes/taxi_game_flow.h"

#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"

namespace game {

void levelTransFlyTaxi::start() {
    startSequence(levelStart());
    startSequence(levelCountdown());
}

engine::Sequence levelTransFlyTaxi::levelStart() {
    // The legs have to be built before the empty check and initTask below read them.
    if (autoTriggersSet) {
        setAutoTrigs();
    }
    // The flow object may appear later than this level, and all the steps below use it.
    co_await engine::waitUntil([] { return taxi_game_flow::instance.get() != nullptr; });
    taxi_game_flow& flow = *taxi_game_flow::instance;
    // Triggers come in pairs, a pick-up and a drop-off, so 6 triggers mean 3 passengers.
    flow.setPC(0, getTotalNoTrigs() / 2);
    positions_set();
    // initTask places these markers, so they must be fetched before it is called.
    trigVehicle = flow.triggerVehicle;
    trigPlayer = flow.triggerPlayer;
    index = 0;
    started_ = true;
    if (transitions.empty()) {
        engine::Log::warning("levelTransFlyTaxi on \"{}\": the level has no legs", gameObject().path());
        co_return;
    }
    initTask();
}

int levelTransFlyTaxi::getTotalNoTrigs() const {
    return transform().childCount() > 0 ? transform().child(0)->childCount() : 0;
}

void levelTransFlyTaxi::etc_triggerActive(int i, bool val) {
    if (transform().childCount() == 0) {
        return;
    }
    engine::Transform* triggers = transform().child(0);
    if (i >= 0 && i < triggers->childCount()) {
        triggers->child(i)->gameObject().setActive(val);
    }
}

// Replaces the legs with one per trigger, in child order. They are copies of the first authored
// leg with another destination, so that leg serves as the template and must exist.
void levelTransFlyTaxi::setAutoTrigs() {
    if (transform().childCount() == 0 || transitions.empty()) {
        return;
    }
    engine::Transform* triggers = transform().child(0);
    // Copied by value because clear() destroys the original.
    const flowSh first = transitions.front();
    transitions.clear();
    for (int i = 0; i < triggers->childCount(); ++i) {
        flowSh leg = first;
        leg.trigger_go = &triggers->child(i)->gameObject();
        transitions.push_back(leg);
        triggers->child(i)->gameObject().setActive(false);
    }
    // The first trigger starts active; bookkeeping switches on the later pick-ups as passengers
    // are served.
    etc_triggerActive(0, true);
}

void levelTransFlyTaxi::positions_set() {
    if (!taxi_game_flow::instance) {
        return;
    }
    for (const strPoses& p : startPositions) {
        if (p.state == gstate::player) {
            taxi_game_flow::instance->setPlayerPos(p.index, p.pos.get());
        } else {
            taxi_game_flow::instance->setVehiclePos(p.index, p.pos.get(), p.activeInStart);
        }
    }
}

// Points into `transitions`, so callers that go on to change state work on a copy of the leg.
const flowSh* levelTransFlyTaxi::currentLeg() const {
    return index >= 0 && index < static_cast<int>(transitions.size()) && !finished_
               ? &transitions[static_cast<std::size_t>(index)]
               : nullptr;
}

engine::GameObject* levelTransFlyTaxi::markerFor(const flowSh& leg) const {
    return leg.plyState == gstate::player ? trigPlayer.get() : trigVehicle.get();
}

engine::GameObject* levelTransFlyTaxi::activeMarker() const {
    for (engine::GameObject* m : {trigPlayer.get(), trigVehicle.get()}) {
        if (m && m->activeSelf()) {
            return m;
        }
    }
    return nullptr;
}

void levelTransFlyTaxi::placeMarker(engine::GameObject& marker, engine::Transform& at) {
    marker.setActive(true);
    marker.transform().setPosition(at.position());
    marker.transform().setRotation(at.rotation());
}

void levelTransFlyTaxi::setTriggerPositionA(engine::Transform* t) {
    const flowSh* leg = currentLeg();
    if (!leg || !t) {
        return;
    }
    if (engine::GameObject* marker = markerFor(*leg)) {
        placeMarker(*marker, *t);
    }
}

void levelTransFlyTaxi::initTask() {
    const flowSh* legPtr = currentLeg();
    taxi_game_flow* flow = taxi_game_flow::instance.get();
    if (!legPtr || !flow) {
        return;
    }
    const flowSh leg = *legPtr;
    if (leg.tType == taskType::trigger) {
        // A leg that asks for a car's door puts the walking marker there. Without that car, its
        // door or the marker, it falls back to the leg's own destination.
        engine::Transform* car = leg.ogetCarTrigger ? flow->getVehicle(leg.oCarTriggerNumber) : nullptr;
        engine::Transform* door = car ? car->find("doorPS") : nullptr;
        if (door && trigPlayer) {
            placeMarker(*trigPlayer, *door);
        } else if (leg.trigger_go) {
            if (engine::GameObject* marker = markerFor(leg)) {
                placeMarker(*marker, leg.trigger_go->transform());
            }
        }
    }
    if (leg.plyState == gstate::player) {
        // lastCar_ is -1 until a driving leg has ended, so an opening walking leg keeps its
        // authored start position.
        if (stepOutOfCar && lastCar_ >= 0) {
            if (engine::Transform* car = flow->getVehicle(lastCar_)) {
                engine::Transform* door = car->find("doorPS");
                // A car without a door object puts the character at the car's own transform.
                flow->setPlayerPos(leg.playerIndex, door ? door : car);
            }
        }
        if (!ignoreCarKit) {
            flow->activeThisVehicle(-1);
        }
        flow->activeThisPlayer(leg.playerIndex);
    } else {
        flow->activeThisPlayer(-1);
        if (!ignoreCarKit) {
            // On a driving leg playerIndex is the vehicle's number, not a character's.
            flow->activeThisVehicle(leg.playerIndex);
        }
        if (leg.disablePreviousPlayer) {
            flow->disableAllPlayers();
        }
    }
}

void levelTransFlyTaxi::triggered(engine::GameObject*) {
    const flowSh* leg = currentLeg();
    // Legs of another task type ignore marker hits and end through a call to triggerAccepted.
    if (!leg || leg->tType != taskType::trigger) {
        return;
    }
    engine::GameObject* dest = leg->trigger_go.get();
    // With 2 sub-points the first hit moves the marker to child 0, the second to child 1, and the
    // third accepts the leg.
    if (use_subPoints && dest && tempSubpointsIndex < dest->transform().childCount()) {
        if (engine::GameObject* marker = markerFor(*leg)) {
            placeMarker(*marker, *dest->transform().child(tempSubpointsIndex));
        }
        tempSubpointsIndex += 1;
        return;
    }
    triggerAccepted();
}

void levelTransFlyTaxi::triggerAccepted() {
    const flowSh* legPtr = currentLeg();
    taxi_game_flow* flow = taxi_game_flow::instance.get();
    if (!legPtr) {
        return;
    }
    const flowSh leg = *legPtr;
    // The next leg counts its sub-points from 0 again.
    tempSubpointsIndex = 0;
    // Both are hidden because initTask shows just the marker the next leg needs; one left on would
    // stay at the old place.
    for (engine::GameObject* m : {trigPlayer.get(), trigVehicle.get()}) {
        if (m) {
            m->setActive(false);
        }
    }
    if (flow) {
        if (leg.plyState == gstate::player) {
            flow->disablePlayer(leg.playerIndex);
        } else {
            flow->disableVehicle(leg.playerIndex);
            // Remembered so that a following walking leg can start beside this car.
            lastCar_ = leg.playerIndex;
        }
    }
    cutsceneController* cuts = cutsceneController::instance.get();
    if (leg.cutscenePlay && cuts && cuts->cutsceneAvailable()) {
        if (gameUIController::instance) {
            gameUIController::instance->controls_UI_active(0, false);
            gameUIController::instance->controls_UI_active(1, false);
        }
        // The level may be destroyed before the cutscene ends, so the callback holds a Ref and
        // checks it. The next leg starts from this callback, hence the return below.
        cuts->playCutscene([self = engine::Ref<levelTransFlyTaxi>(this)] {
            if (self) {
                self->nextFunc();
            }
        });
        return;
    }
    nextFunc();
}

int levelTransFlyTaxi::passengerTrigger(const flowSh& leg) const {
    if (!leg.trigger_go || transform().childCount() == 0) {
        return -1;
    }
    engine::Transform& t = leg.trigger_go->transform();
    // Only a direct child of child 0 counts; a destination elsewhere gives -1 and the leg skips
    // the bookkeeping.
    return t.parent() == transform().child(0) ? t.siblingIndex() : -1;
}

void levelTransFlyTaxi::nextFunc() {
    if (finished_) {
        return;
    }
    // A pick-up or drop-off point done: the passengers' bookkeeping runs as for that trigger.
    if (const flowSh* leg = currentLeg()) {
        // Has to run before `index` advances, since currentLeg() must still give the finished leg.
        // The trigger's own number is used, so walking legs in between do not upset the odd and
        // even order.
        if (const int k = passengerTrigger(*leg); k >= 0) {
            bookkeeping(k + 1);
        }
    }
    index += 1;
    if (index < static_cast<int>(transitions.size())) {
        initTask();
        return;
    }
    // From here currentLeg() returns null, so late hits and repeated calls do nothing and the
    // level passes once.
    finished_ = true;
    if (gameController::instance) {
        gameController::instance->LevelPassed(PassDelay);
    }
}

void levelTransFlyTaxi::tryToCloseCutscenes() {
    bookkeeping(index);
}

// The parameter hides the member `index` and is the number of triggers done. Trigger 0 done gives
// 1: passenger 0 is hidden, trigger 0 goes off and ttcc becomes 1. Trigger 1 done gives 2: the
// counter shows 1, trigger 2 goes on and passenger 1 appears. Past the last passenger or trigger,
// the range checks skip the step.
void levelTransFlyTaxi::bookkeeping(int index) {
    engine::Transform* passengers = transform().childCount() > 2 ? transform().child(2) : nullptr;
    if (index % 2 == 1) {
        if (passengers && ttcc >= 0 && ttcc < passengers->childCount()) {
            passengers->child(ttcc)->gameObject().setActive(false);
        }
        etc_triggerActive(index - 1, false);
        ttcc += 1;
    } else {
        if (taxi_game_flow::instance) {
            taxi_game_flow::instance->setPC(ttcc);
        }
        etc_triggerActive(index, true);
        if (passengers && ttcc >= 0 && ttcc < passengers->childCount()) {
            passengers->child(ttcc)->gameObject().setActive(true);
        }
    }
}

} // namespace game
