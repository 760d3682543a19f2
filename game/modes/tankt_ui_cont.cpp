/*
 * Each frame this writes the distance, passes the turbo button's press and release to mainCont,
 * and runs the missile button through a fire and reload cycle. Firing takes one missile from
 * mainCont's stock and locks the button through cannotFire, while shouldRecover, set from the
 * stock in updateBullets, decides whether the reload may run. Code that adds missiles must call
 * updateBullets afterwards, or a button emptied by the last missile stays locked.
 */
#include "game/modes/tankt_ui_cont.h"

#include "game/modes/tankt_controller.h"
#include "game/modes/tankt_main_cont.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <cmath>

namespace game {

// Mode 1 hides the health bar, and mode 3 shows the time bar beside it.
void tankt_ui_cont::init(int mode) {
    if (timeBar) {
        timeBar->setActive(false);
    }
    if (healthBar) {
        healthBar->setActive(mode != 1);
    }
    if (mode == 3 && timeBar) {
        timeBar->setActive(true);
    }
}

void tankt_ui_cont::update() {
    if (distanceText && mainCont) {
        distanceText->setText(std::to_string(static_cast<int>(mainCont->distanceMeters)) + "m");
    }
    checkTurbo();
    fireButtonStep();
}

void tankt_ui_cont::checkTurbo() {
    if (!mainCont) {
        return;
    }
    if (engine::Input::getButtonDown("Fire2")) {
        mainCont->turboOn();
    }
    if (engine::Input::getButtonUp("Fire2")) {
        mainCont->turboOff();
    }
}

// A call either fires or advances the reload, not both, so the fill first moves on the frame after
// the shot.
void tankt_ui_cont::fireButtonStep() {
    const bool pressed = engine::Input::getButtonDown("Fire1") || engine::Input::getKeyDown(engine::KeyCode::U);
    if (pressed && !cannotFire && mainCont && mainCont->totalBullets > 0 && !mainCont->pauseGP) {
        cannotFire = true;
        if (fireButton) {
            fireButton->setFillAmount(0);
        }
        fillerLerp = 0;
        if (mainCont->c_tank) {
            mainCont->c_tank->fireMissle();
        }
        mainCont->totalBullets -= 1;
        updateBullets();
        if (mainCont->totalBullets > 0) {
            shouldRecover = true;
        }
        return;
    }
    if (cannotFire && shouldRecover) {
        if (fireButton) {
            fireButton->setFillAmount(fillerLerp);
        }
        // One second adds 0.005 * 60 = 0.3, so a reload takes about 3.3 seconds of game time at
        // any frame rate.
        fillerLerp += ReloadStep * engine::Time::deltaTime() * 60;
        if (fillerLerp > 1) {
            cannotFire = false;
            if (fireButton) {
                fireButton->setFillAmount(1);
            }
        }
    }
}

void tankt_ui_cont::updateBullets() {
    const int stock = mainCont ? mainCont->totalBullets : 0;
    if (fireNumber) {
        fireNumber->gameObject().setActive(stock > 0);
        fireNumber->setText(std::to_string(stock));
    }
    // The button stays empty after the last missile; it reloads once the stock rises again.
    shouldRecover = stock > 0;
}

void tankt_ui_cont::fireB() {
    startSequence([]() -> engine::Sequence { co_await engine::wait(1); }());
}

} // namespace game
