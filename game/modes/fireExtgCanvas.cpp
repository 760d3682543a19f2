/*
 * Runs the fight between a growing fire and two extinguishers that share one fire bar. Each frame
 * turns input into pressed flags and refill steps, moves the bar and checks for the end, then
 * starts or stops each spray from its flags. Because the bar moves before the sprays are updated,
 * a new press first lowers it on the following frame. On-screen buttons and polled input go
 * through the same three methods, so both obey the same tank rules.
 */
#include "game/modes/fireExtgCanvas.h"

#include "game/core/gameController.h"
#include "game/core/playerPrefz.h"
#include "game/core/soundManager.h"
#include "game/core/timeController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
constexpr int DriveSeconds = 400;
constexpr const char* SprayButton[2] = {"Fire1", "Fire2"};
constexpr const char* RefillPadButton[2] = {"Jump", "fly"};
constexpr engine::KeyCode RefillKey[2] = {engine::KeyCode::U, engine::KeyCode::I};
} // namespace

// Items 0 to 3 have fixed tanks and ignore the configured time; any other item adds 4 s to it, so
// 5 becomes 9.
float fireExtgCanvas::tankSeconds(int item, float configured) {
    switch (item) {
    case 0: return 10;
    case 1: return 13;
    case 2: return 15;
    case 3: return 16.5f;
    default: return configured + 4;
    }
}

// Added to the level's spray rate: item 2 turns a rate of 5 into 5.8. Items outside 1 to 3 add
// nothing.
float fireExtgCanvas::sprayBonus(int item) {
    switch (item) {
    case 1: return 0.4f;
    case 2: return 0.8f;
    case 3: return 1.2f;
    default: return 0;
    }
}

float fireExtgCanvas::fill() const {
    return fireBar ? fireBar->fillAmount() : 0;
}

// Gives null for a bad index, an empty slot or an object without an image, so callers need only
// one test.
engine::Image* fireExtgCanvas::image(const std::vector<engine::Ref<engine::GameObject>>& list, int i) const {
    if (i < 0 || i >= static_cast<int>(list.size()) || !list[static_cast<std::size_t>(i)]) {
        return nullptr;
    }
    return list[static_cast<std::size_t>(i)]->getComponent<engine::Image>();
}

engine::GameObject* fireExtgCanvas::childOf(const std::vector<engine::Ref<engine::GameObject>>& list, int i,
                                            int child) const {
    if (i < 0 || i >= static_cast<int>(list.size()) || !list[static_cast<std::size_t>(i)]) {
        return nullptr;
    }
    engine::Transform* t = list[static_cast<std::size_t>(i)]->transform().child(child);
    return t ? &t->gameObject() : nullptr;
}

// The text is rewritten even when hiding. The index must be 0 or 1, since percentageRefill is not
// range-checked here.
void fireExtgCanvas::setPercentText(int i, bool shown) {
    engine::GameObject* go = childOf(sprayButtons, i, 0);
    if (!go) {
        return;
    }
    go->setActive(shown);
    if (auto* t = go->getComponent<engine::Text>()) {
        t->setText(std::to_string(percentageRefill[static_cast<std::size_t>(i)]) + "%");
    }
}

void fireExtgCanvas::start() {
    for (int i = 0; i < 2; ++i) {
        if (engine::Image* s = image(sprayButtons, i)) {
            spraySprite_[static_cast<std::size_t>(i)] = s->sprite();
        }
        if (engine::Image* r = image(refillButtons, i)) {
            // The scene's picture is kept before it is replaced, as showEmpty() needs it again.
            // Tanks start full, so the refill button starts with the empty sprite.
            refillSprite_[static_cast<std::size_t>(i)] = r->sprite();
            r->setSprite(sprEmpty);
        }
        setPercentText(i, false);
    }
    if (fireBar) {
        fireBar->setFillAmount(fBar_startValue);
    } else {
        engine::Log::error("fireExtgCanvas on {}: no fire bar (fireBar)", gameObject().path());
    }
    const int item = playerPrefz::getCurrentITEM();
    // This and the bonus below change the fields in place, so running them twice would add the
    // bonus twice.
    limit_gallon = tankSeconds(item, limit_gallon);
    fBar_IncRate += sprayBonus(item);
    engine::Log::info("spray strength {} (extinguisher {}, {} s a tank)", fBar_IncRate, item, limit_gallon);
    refreshIndications1();
}

void fireExtgCanvas::update() {
    for (int i = 0; i < 2; ++i) {
        // Reads the held state, so a held key refills one step per frame; the spray buttons below
        // react only to the press and the release.
        if (engine::Input::getKey(RefillKey[i]) || engine::Input::getButton(RefillPadButton[i])) {
            refillFunc(i);
        }
        if (engine::Input::getButtonDown(SprayButton[i])) {
            sprayFuncDown(i);
        }
        if (engine::Input::getButtonUp(SprayButton[i])) {
            sprayFuncUp(i);
        }
    }
    fireProgress();
    checkPress(0);
    checkPress(1);
}

void fireExtgCanvas::fireProgress() {
    if (!fireBar) {
        return;
    }
    // The rates are per 60th of a second of game time, so the fire burns alike at any frame rate.
    const float steps = engine::Time::deltaTime() * 60;
    const float f = fireBar->fillAmount();
    // A set fBar_IncBool means spraying, which lowers the bar. With rate 5 and constRate 0.0001
    // the bar moves 0.0005 per step, or 0.03 a second, so an untouched fire goes from 0.5 to 0.98
    // in 16 s.
    fireBar->setFillAmount(fBar_IncBool ? f - fBar_IncRate * constRate * steps
                                        : f + fBar_reduceRate * constRate * steps);
    // The result is reported once, though the bar goes on moving afterwards.
    if (over_) {
        return;
    }
    const float now = fireBar->fillAmount();
    if (now > FailAbove) {
        over_ = true;
        engine::Log::info("the fire took the building");
        if (gameController::instance) {
            gameController::instance->LevelFailed(failiures::timeFail);
        }
    } else if (now <= PassAtMost) {
        over_ = true;
        if (totalBar) {
            totalBar->setActive(false);
        }
        if (gameController::instance) {
            gameController::instance->LevelPassed();
        }
    }
}

void fireExtgCanvas::checkPress(int i) {
    const auto k = static_cast<std::size_t>(i);
    // Runs every frame for each tank; sprayOn() and sprayOff() ignore repeats, so effects and
    // sound change only when the state does.
    if (!sprayPressed[k] || emptiedTank[k]) {
        sprayOff(i);
        return;
    }
    sprayOn(i);
    // Time adds up over separate presses, and letting go gives nothing back: with a 10 s tank, two
    // sprays of 5 s empty it.
    currentDurSpray[k] += engine::Time::deltaTime();
    if (currentDurSpray[k] >= limit_gallon) {
        // The pressed flag stays set, so a button still held when the refill closes sprays again
        // without a new press.
        emptiedTank[k] = true;
        sprayOff(i);
        showEmpty(i, true);
        setPercentText(i, true);
        refreshIndications2(i);
    }
}

// The two buttons swap looks: an empty tank blanks the spray button and shows the refill picture,
// a full one does the reverse.
void fireExtgCanvas::showEmpty(int i, bool empty) {
    const auto k = static_cast<std::size_t>(i);
    if (engine::Image* s = image(sprayButtons, i)) {
        s->setSprite(empty ? sprEmpty : spraySprite_[k]);
    }
    if (engine::Image* r = image(refillButtons, i)) {
        r->setSprite(empty ? refillSprite_[k] : sprEmpty);
    }
}

void fireExtgCanvas::sprayOn(int i) {
    const auto k = static_cast<std::size_t>(i);
    if (sprBool[k]) {
        return;
    }
    sprBool[k] = true;
    if (k < sprayGParts.size() && sprayGParts[k]) {
        sprayGParts[k]->setActive(true);
    }
    fBar_IncBool = true;
    if (soundSpl) {
        soundSpl->play();
    }
    // Stored before the refresh, because the hint shows only while this key is missing. The key's
    // presence counts, not the 10.
    engine::Preferences::setInt(handInd, 10);
    refreshIndications1();
}

void fireExtgCanvas::sprayOff(int i) {
    const auto k = static_cast<std::size_t>(i);
    if (!sprBool[k]) {
        return;
    }
    sprBool[k] = false;
    if (k < sprayGParts.size() && sprayGParts[k]) {
        sprayGParts[k]->setActive(false);
    }
    // The other extinguisher may still be spraying.
    fBar_IncBool = sprBool[0] || sprBool[1];
    if (soundSpl) {
        soundSpl->stop();
    }
}

void fireExtgCanvas::sprayFuncDown(int i) {
    if (!valid(i)) {
        return;
    }
    // An empty tank refuses the press and leaves the flag unset, so the player has to press again
    // after refilling.
    if (emptiedTank[static_cast<std::size_t>(i)]) {
        engine::Application::vibrate();
        soundManager::playErrorSound();
        sprayOff(i);
        return;
    }
    sprayPressed[static_cast<std::size_t>(i)] = true;
}

void fireExtgCanvas::sprayFuncUp(int i) {
    if (!valid(i)) {
        return;
    }
    engine::Log::info("up");
    sprayPressed[static_cast<std::size_t>(i)] = false;
}

void fireExtgCanvas::refillFunc(int i) {
    if (!valid(i)) {
        return;
    }
    const auto k = static_cast<std::size_t>(i);
    // From 0, fifty calls of 2 reach 100 and the next call falls through to the reset below. A
    // tank that is not empty stays at 0 and gets the error signal instead.
    if (percentageRefill[k] < 100) {
        if (emptiedTank[k]) {
            engine::Preferences::setInt(handIndRefill, 10);
            refreshIndications2(i);
            percentageRefill[k] += RefillStep;
            setPercentText(i, true);
        } else {
            engine::Application::vibrate();
            soundManager::playErrorSound();
        }
        return;
    }
    percentageRefill[k] = 0;
    setPercentText(i, false);
    showEmpty(i, false);
    // The spray time has to be cleared along with this flag, or the next frame of spraying would
    // empty the tank again.
    emptiedTank[k] = false;
    currentDurSpray[k] = 0;
}

void fireExtgCanvas::ButtonOkConfirm() {
    if (timeController::instance) {
        timeController::instance->startTimerLevel(DriveSeconds);
    }
}

// Both spray hints go together, and since the key is a stored preference they stay hidden in later
// sessions.
void fireExtgCanvas::refreshIndications1() {
    const bool show = !engine::Preferences::hasKey(handInd);
    for (int i = 0; i < 2; ++i) {
        if (engine::GameObject* hint = childOf(sprayButtons, i, 1)) {
            hint->setActive(show);
        }
    }
}

void fireExtgCanvas::refreshIndications2(int i) {
    if (engine::GameObject* hint = childOf(refillButtons, i, 1)) {
        hint->setActive(!engine::Preferences::hasKey(handIndRefill));
    }
}

} // namespace game
