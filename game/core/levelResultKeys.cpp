/*
 * Lets single keys end the level, work the HUD panels or start the timer. update compares a fixed
 * key table with the input and passes the matching name to press, which alone decides what a name
 * does. start can schedule one such press by name, so a result can also come without a keyboard.
 * press looks up the controllers on every call, and between presses only paused_ is remembered,
 * which makes Escape alternate between pause and resume.
 */
#include "game/core/levelResultKeys.h"

#include "game/core/gameController.h"
#include "game/core/gameUIController.h"
#include "game/core/statics_.h"
#include "game/core/timeController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <array>
#include <utility>

namespace game {

void levelResultKeys::awake() {
    // Zero or less leaves the scene number in statics_ as it was.
    if (gamePlaySceneNumber > 0) {
        statics_::scene_number_gamePlay = gamePlaySceneNumber;
    }
}

void levelResultKeys::start() {
    // A negative delay or an empty key turns the automatic press off; a delay of 0 still counts as
    // on.
    if (autoDelay >= 0 && !autoKey.empty()) {
        startSequence(autoResult());
    }
}

engine::Sequence levelResultKeys::autoResult() {
    co_await engine::wait(autoDelay);
    // The name must match one in press exactly, capitals included: "P" passes the level, "p" only
    // logs a warning.
    press(autoKey);
}

void levelResultKeys::update() {
    using engine::KeyCode;
    // A key added here also needs a branch in press, or it ends in a warning.
    static constexpr std::array<std::pair<KeyCode, const char*>, 12> keys{{{KeyCode::P, "P"},
                                                                           {KeyCode::T, "T"},
                                                                           {KeyCode::H, "H"},
                                                                           {KeyCode::L, "L"},
                                                                           {KeyCode::X, "X"},
                                                                           {KeyCode::N, "N"},
                                                                           {KeyCode::G, "G"},
                                                                           {KeyCode::M, "M"},
                                                                           {KeyCode::Y, "Y"},
                                                                           {KeyCode::V, "V"},
                                                                           {KeyCode::O, "O"},
                                                                           {KeyCode::Escape, "Escape"}}};
    for (const auto& [code, name] : keys) {
        // The loop doesn't stop at a match, so two keys going down together both act, in table
        // order.
        if (engine::Input::getKeyDown(code)) {
            press(name);
        }
    }
}

void levelResultKeys::press(std::string key) {
    gameController* gc = gameController::instance.get();
    gameUIController* hud = gameUIController::instance.get();
    // The branches above the gc test need only the HUD or the timer, so they work without a level
    // controller. If their object is missing, the key falls through to one of the warnings.
    if (key == "O" && hud) {
        hud->OK_gameplayStart();
    } else if (key == "Escape" && hud) {
        paused_ = !paused_;
        if (paused_) {
            hud->pauseButton();
        } else {
            hud->resumeButton();
        }
    } else if (key == "V" && hud) {
        hud->Fail_watchVideo_panel();
    } else if (key == "T" && timeController::instance) {
        timeController::instance->startTimerLevel(1);
    } else if (!gc) {
        // Every result branch below calls through gc, so this test has to stay ahead of them.
        engine::Log::warning("levelResultKeys: no level controller for key {}", key);
    } else if (key == "P") {
        gc->LevelPassed();
    } else if (key == "H") {
        gc->LevelFailed(failiures::healthFail);
    } else if (key == "L") {
        gc->LevelFailed(failiures::drowned);
    } else if (key == "X") {
        gc->LevelFailed(failiures::crashFail);
    } else if (key == "N") {
        gc->LevelFailed(failiures::nothingJustFail);
    } else if (key == "G") {
        gc->LevelFailed(failiures::score);
    } else if (key == "M") {
        gc->delayGameOver(0.3f, std::string("You wrecked your vehicle!"));
    } else if (key == "Y") {
        gc->LevelFailed_watchVideo();
    } else {
        // Reached by unknown names, and also by O, Escape or V without a HUD and T without a
        // timer.
        engine::Log::warning("levelResultKeys: no action for key \"{}\"", key);
    }
}

} // namespace game
