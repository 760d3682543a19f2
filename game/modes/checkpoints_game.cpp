/*
 * Runs the collection route as a two-state machine driven by inTrigger, which freezes the truck
 * and starts pickUp in state 1 or dropOff otherwise. Each sequence waits, prepares the next
 * target, releases the truck and lets checkPassed decide the level. `stopping_` is held through
 * the wait, so a second contact cannot start an overlapping stop. The used flags that matter for
 * drawing live in `allBins`; `currentBin` is only a copy of one entry.
 */
#include "game/modes/checkpoints_game.h"

#include "game/core/gameController.h"
#include "game/core/playerPrefz.h"
#include "game/core/timeController.h"
#include "game/missions/lookAtScript.h"

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/math/Random.h"

#include <algorithm>

namespace game {

namespace {
// Puts the statics back to their declared defaults, since they outlive any single component.
const engine::StaticState::Registration registration{"checkpoints_game", [] {
                                                         checkpoints_game::instance.reset();
                                                         checkpoints_game::mode = 2;
                                                         checkpoints_game::state = 1;
                                                     }};

void show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) {
        go->setActive(on);
    }
}
} // namespace

void checkpoints_game::awake() {
    // Nothing stored yet (the scene opened directly): the first level.
    mode = std::max(1, playerPrefz::getCurrentLevel(1));
    if (cashText) {
        cashText->setText(std::to_string(playerPrefz::getCash()) + "$");
    }
    instance = this;
    state = 1;
}

void checkpoints_game::onDestroy() {
    // Only the registered object clears the reference; an older one destroyed after a newer awake
    // leaves it alone.
    if (instance.get() == this) {
        instance.reset();
    }
}

void checkpoints_game::start() {
    startSequence(begin());
}

engine::Sequence checkpoints_game::begin() {
    show(checkPoint2, false);
    // The bins have to be gathered before targetNext draws from them, and they are hidden before
    // the wait begins.
    getPrimaryPoints();
    setTime();
    co_await engine::wait(0.3f);
    targetNext();
}

void checkpoints_game::getPrimaryPoints() {
    allBins.clear();
    for (engine::GameObject* go : engine::GameObject::findGameObjectsWithTag("dustbin")) {
        allBins.push_back({&go->transform(), false});
        go->setActive(false);
    }
    if (allBins.size() < static_cast<std::size_t>(ResetEvery)) {
        engine::Log::error("checkpoints_game on {}: {} objects tagged \"dustbin\"; a route needs at least {}",
                           gameObject().path(), allBins.size(), ResetEvery);
    }
}

void checkpoints_game::setTime() {
    // Level n reads entry n - 1: with the default list level 2 gets 220 seconds and level 3 starts
    // no timer.
    if (mode >= 1 && mode <= static_cast<int>(levelSeconds.size()) && timeController::instance) {
        timeController::instance->startTimerLevel(levelSeconds[static_cast<std::size_t>(mode - 1)]);
    }
}

void checkpoints_game::getRandomDustbin() {
    // The draw below repeats until it hits an unused bin, so it ends only if one exists. Counting
    // first guarantees that.
    std::size_t free = 0;
    for (const dustbins& b : allBins) {
        free += b.used ? 0 : 1;
    }
    if (free == 0) {
        // Every bin used before a reset is due (a route with fewer than 30 bins): bring them back.
        trueAllBins();
    }
    // An empty list also counts zero free bins and would give the draw nothing to pick from;
    // `currentBin` then stays as it was.
    if (allBins.empty()) {
        return;
    }
    for (;;) {
        const int k = engine::Random::range(0, static_cast<int>(allBins.size()));
        if (!allBins[static_cast<std::size_t>(k)].used) {
            currentBin = allBins[static_cast<std::size_t>(k)];
            return;
        }
    }
}

engine::Vector3 checkpoints_game::markerPlace(const engine::Transform& bin) {
    // The offset follows the bin's own axes, 5 to its right and 1.2 forward, so the marker's place
    // turns with the bin.
    return bin.position() + bin.right() * MarkerRight + bin.forward() * MarkerForward;
}

void checkpoints_game::targetNext() {
    getRandomDustbin();
    engine::Transform* bin = currentBin.db.get();
    if (!bin) {
        return;
    }
    bin->gameObject().setActive(true);
    if (checkPoint1) {
        checkPoint1->transform().setPosition(markerPlace(*bin));
    }
}

void checkpoints_game::trueAllBins() {
    for (dustbins& b : allBins) {
        b.used = false;
        if (b.db) {
            b.db->gameObject().setActive(true);
        }
    }
}

void checkpoints_game::lookThat(engine::Transform* trans) {
    engine::Transform* first = Arrow ? Arrow->transform().child(0) : nullptr;
    // A missing arrow, child or script ends in null here, and the aim is left unchanged.
    if (auto* look = first ? first->gameObject().getComponent<lookAtScript>() : nullptr) {
        look->target = trans;
    }
}

void checkpoints_game::carActive(bool val) {
    if (truck) {
        // A kinematic body does not respond to forces, so the truck holds still until this is
        // undone.
        truck->setIsKinematic(!val);
    }
}

void checkpoints_game::inTrigger() {
    if (stopping_ || gameController::GamePlayOver) {
        return;
    }
    // Set before the sequence starts; the sequence clears it only at its end, after its wait.
    stopping_ = true;
    carActive(false);
    if (state == 1) {
        startSequence(pickUp());
    } else {
        startSequence(dropOff());
    }
}

engine::Sequence checkpoints_game::pickUp() {
    ++score;
    // The reset comes before the current bin is marked below. On pick-up 30 the other bins become
    // free, while the one just emptied stays used and is not drawn again straight away.
    if (score % ResetEvery == 0) {
        trueAllBins();
    }
    // The stored record is a copy: mark the bin in the list.
    for (dustbins& b : allBins) {
        if (b.db.get() == currentBin.db.get()) {
            b.used = true;
        }
    }
    currentBin.used = true;
    if (currentBin.db) {
        currentBin.db->gameObject().setActive(false);
    }
    show(checkPoint1, false);
    show(Arrow, false);
    show(animTruck, true);
    co_await engine::wait(4);
    show(animTruck, false);
    show(Arrow, true);
    // Level 1 goes straight on to the next bin and pays here. Other levels turn to the depot and
    // are paid in dropOff, so this branch refreshes the score text itself, which addCash would
    // otherwise do.
    if (mode == 1) {
        targetNext();
        show(checkPoint1, true);
        addCash(PickupCashMax);
    } else {
        state = 2;
        show(checkPoint2, true);
        lookThat(checkPoint2 ? &checkPoint2->transform() : nullptr);
        if (scoreText) {
            scoreText->setText(std::to_string(score));
        }
    }
    carActive(true);
    stopping_ = false;
    checkPassed();
}

engine::Sequence checkpoints_game::dropOff() {
    show(checkPoint2, false);
    show(Arrow, false);
    co_await engine::wait(2.5f);
    targetNext();
    show(Arrow, true);
    show(checkPoint1, true);
    lookThat(checkPoint1 ? &checkPoint1->transform() : nullptr);
    // Back to 1 before checkPassed runs, because that check does not pass a level in state 2.
    state = 1;
    carActive(true);
    addCash(DropoffCashMax);
    extraTimeFunc();
    stopping_ = false;
    checkPassed();
}

void checkpoints_game::checkPassed() {
    if (mode < 1 || mode > static_cast<int>(stopsToPass.size()) || !gameController::instance) {
        return;
    }
    // Alternating levels count a pick-up once its load is dropped off.
    if (score >= stopsToPass[static_cast<std::size_t>(mode - 1)] && state == 1) {
        gameController::instance->LevelPassed();
    }
}

void checkpoints_game::addCash(int maxValue) {
    if (scoreText) {
        scoreText->setText(std::to_string(score));
    }
    // The upper bound is exclusive: a pick-up pays 20 to 49 and a drop-off 20 to 99.
    const int cash = playerPrefz::getCash() + engine::Random::range(MinCash, maxValue);
    playerPrefz::setCash(cash);
    if (cashText) {
        cashText->setText(std::to_string(cash) + "$");
    }
}

void checkpoints_game::extraTimeFunc() {
    lastExtra_ = engine::Random::range(9, 14);
    if (timeController::instance) {
        timeController::instance->addTime(lastExtra_);
    }
    show(ExtraTimeText, true);
    // The callback is given by name, so the string has to match the method registered in describe.
    invoke("extraTimeFalse", 2.5f);
}

void checkpoints_game::extraTimeFalse() {
    show(ExtraTimeText, false);
}

} // namespace game
