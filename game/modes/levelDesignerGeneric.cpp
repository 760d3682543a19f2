/*
 * Ties the level table to the HUD and the pass check. At start the level number comes from the
 * progress store; in mode 1 the entry is then copied to THIS1, a timed level's timer is started
 * and the destruction texts are filled. From there calls from outside drive it:
 * functionCurrentGame counts a destroyed object, redraws the texts and compares the counts with
 * the table, while the coin and diamond methods rewrite their own texts.
 */
#include "game/modes/levelDesignerGeneric.h"

#include "game/core/gameController.h"
#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/core/timeController.h"

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"levelDesignerGeneric",
                                                     [] { levelDesignerGeneric::instance.reset(); }};

// A missing object, child or Text component gives null, so callers need a single check.
engine::Text* firstChildText(engine::GameObject* go) {
    engine::Transform* first = go ? go->transform().child(0) : nullptr;
    return first ? first->gameObject().getComponent<engine::Text>() : nullptr;
}
} // namespace

int* flashThings::count(int kind) {
    switch (kind) {
    case 1: return &cars;
    case 2: return &buses;
    case 3: return &trucks;
    case 4: return &robots;
    case 5: return &enemyVehicles;
    default: return nullptr;
    }
}

// Counts from 0 while count() counts from 1: at(3) reads the robots that count(4) points to. An
// index out of range reads 0.
int flashThings::at(int index) const {
    const int all[Kinds] = {cars, buses, trucks, robots, enemyVehicles};
    return index >= 0 && index < Kinds ? all[index] : 0;
}

void levelDesignerGeneric::awake() {
    if (instance && instance.get() != this) {
        engine::Log::error("other G.O too!");
    } else {
        instance = this;
    }
    // start() reads the level back from the store, so a test level has to be stored before it
    // runs.
    if (zTestingOpt) {
        playerPrefz::setCurrentLevel(1, zTestingOpt_i);
    }
}

void levelDesignerGeneric::onDestroy() {
    // A duplicate that found the instance taken must not clear it when it goes away.
    if (instance.get() == this) {
        instance.reset();
    }
}

// The pointer leads into levelData, so it must not be kept across a change to the table.
const ld_data* levelDesignerGeneric::entry(int level) const {
    if (level < 1 || level > static_cast<int>(levelData.size())) {
        return nullptr;
    }
    return &levelData[static_cast<std::size_t>(level - 1)];
}

ld_data levelDesignerGeneric::getCurrentInfo() const {
    if (const ld_data* ld = entry(levelNo)) {
        return *ld;
    }
    engine::Log::error("levelDesignerGeneric on {}: level {} is not in its table of {} levels",
                       gameObject().path(), levelNo, levelData.size());
    return {};
}

void levelDesignerGeneric::start() {
    levelNo = playerPrefz::getCurrentLevel(1);
    engine::Log::info("levNo:  {}", levelNo);
    if (statics_::MODE != 1) {
        return;
    }
    const ld_data ld = getCurrentInfo();
    if (ld.useTime && timeController::instance) {
        // An entry of 60 with an extra time of 15 starts the timer at 75.
        timeController::instance->startTimerLevel(ld.time + increaseExtraTime);
    }
    // Must come before checkSpecs, whose texts take their targets from THIS1.
    THIS1 = ld;
    checkSpecs(ld);
}

void levelDesignerGeneric::checkSpecs(const ld_data& ld) {
    if (engine::GameObject* parent = sp_scores.get()) {
        for (int k = 0; k < flashThings::Kinds; ++k) {
            engine::Transform* slot = parent->transform().child(k);
            // Slots are switched on here but not off, so a kind without a target keeps the state
            // the scene gave it.
            if (slot && ld.cAttr.at(k) > 0) {
                slot->gameObject().setActive(true);
            }
        }
    }
    sp_first();
}

void levelDesignerGeneric::sp_first() {
    engine::GameObject* parent = sp_scores.get();
    if (!parent) {
        return;
    }
    for (int k = 0; k < flashThings::Kinds; ++k) {
        engine::Transform* slot = parent->transform().child(k);
        if (engine::Text* text = firstChildText(slot ? &slot->gameObject() : nullptr)) {
            // Two of five destroyed reads "2/5".
            text->setText(std::to_string(currentCATTR.at(k)) + "/" + std::to_string(THIS1.cAttr.at(k)));
        }
    }
}

bool levelDesignerGeneric::targetsMet() const {
    const ld_data* ld = entry(levelNo);
    const flashThings targets = ld ? ld->cAttr : flashThings{};
    for (int k = 0; k < flashThings::Kinds; ++k) {
        // A kind with target 0 is met from the beginning, and going past a target still counts as
        // met.
        if (currentCATTR.at(k) < targets.at(k)) {
            return false;
        }
    }
    return true;
}

void levelDesignerGeneric::functionCurrentGame(int i) {
    // An unknown kind changes no count, but the texts and the target check below still run.
    if (int* n = currentCATTR.count(i)) {
        *n += 1;
    }
    sp_first();
    if (!targetsMet()) {
        return;
    }
    engine::Log::info("mode {}: every destruction target met", statics_::MODE);
    if (statics_::MODE == 1 && gameController::instance) {
        gameController::instance->LevelPassed_delay(1.1f);
    }
}

void levelDesignerGeneric::setCounterText(const engine::Ref<engine::GameObject>& ui, const std::string& text) {
    if (engine::Text* t = firstChildText(ui.get())) {
        t->setText(text);
    }
}

void levelDesignerGeneric::increaseCoins() {
    currentCoins += 1;
    setPC(currentCoins);
}

void levelDesignerGeneric::increaseDiamonds() {
    currentDiamonds += 1;
    setDiamond(currentDiamonds);
}

// Shares its count with increaseDiamonds but shows the bare number: "3" instead of "3/10".
void levelDesignerGeneric::increaseDiamonds2() {
    currentDiamonds += 1;
    setDiamond2(currentDiamonds);
}

// Changes the text alone; currentCoins keeps its value.
void levelDesignerGeneric::setPC(int a) {
    setCounterText(CoinsUI, std::to_string(a) + "/" + std::to_string(svPC));
}

void levelDesignerGeneric::setPC(int a, int b) {
    // The total is stored first because setPC(a) prints it after the slash, and later
    // increaseCoins calls go on using it.
    svPC = b;
    setPC(a);
}

void levelDesignerGeneric::setPC2(int a) {
    setCounterText(CoinsUI, std::to_string(a));
}

void levelDesignerGeneric::setDiamond(int a) {
    setCounterText(DiamondsUI, std::to_string(a) + "/" + std::to_string(svB));
}

void levelDesignerGeneric::setDiamond(int a, int b) {
    svB = b;
    setDiamond(a);
}

void levelDesignerGeneric::setDiamond2(int a) {
    setCounterText(DiamondsUI, std::to_string(a));
}

void levelDesignerGeneric::additional1() {
    if (CoinsUI) {
        CoinsUI->setActive(false);
    }
    if (DiamondsUI) {
        DiamondsUI->setActive(false);
    }
    if (TimeUI) {
        // The clock is shown for a timed level and hidden otherwise; a level outside the table
        // reads as untimed.
        TimeUI->setActive(getCurrentInfo().useTime);
    }
}

} // namespace game
