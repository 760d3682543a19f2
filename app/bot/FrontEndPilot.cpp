/*
 * Clicks through the menus and level panels, choosing what to press from what the scene shows at
 * that moment. drive() first applies the shared pacing, then hands over to the main menu, the
 * level selection or the level panels, in that order. Successful clicks stamp lastPress_, which
 * holds back the next one, so a sequence of screens is worked through over many calls without a
 * stored step. The order of tests in levelPanelWaits() and levelPanels() must stay in step, or the
 * pilot claims a scene in which it then presses nothing.
 */
#include "app/bot/FrontEndPilot.h"

#include "app/bot/SceneQuery.h"
#include "game/core/gameController.h"
#include "game/core/gameUIController.h"
#include "game/frontend/levelSelection.h"
#include "game/frontend/mainMenu.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

#include <fmt/format.h>

namespace app::bot {

namespace {

// An active object under an inactive parent does not count as shown, and neither does an empty
// reference.
bool shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

game::gameUIController* levelHud() {
    game::gameUIController* hud = game::gameUIController::instance.get();
    return hud && hud->gameObject().activeInHierarchy() ? hud : nullptr;
}

game::gameController* levelController() {
    game::gameController* c = game::gameController::instance.get();
    return c && c->gameObject().activeInHierarchy() ? c : nullptr;
}

// A level panel that waits for the bot: the objective, the rate question, the win panel when another
// level is wanted, or the pause panel during play.
bool levelPanelWaits(const PilotContext& context) {
    const game::gameUIController* hud = levelHud();
    if (!hud) {
        return false;
    }
    const game::gameController* c = levelController();
    if (shown(hud->objectivePanel) || (c && shown(c->rateUsPanel))) {
        return true;
    }
    // Once play is over, the win panel is the sole reason left to claim the scene, and just while
    // another level is wanted; the pause test below is not reached.
    if (game::gameController::GamePlayOver) {
        return hud->shownPanel() == hud->orderPass && context.wantsNextLevel();
    }
    return hud->shownPanel() == hud->orderPause;
}

} // namespace

// The count belongs to one visit to the level grid, so a new scene starts again with the full
// allowance.
void FrontEndPilot::sceneChanged() {
    unlockPresses_ = 0;
}

bool FrontEndPilot::claims(const PilotContext& context) const {
    return engine::findObjectOfType<game::mainMenu>() || engine::findObjectOfType<game::levelSelection>() ||
           levelPanelWaits(context);
}

void FrontEndPilot::drive(PilotContext& context) {
    // A click still in progress must finish first, and both waits must have passed. As lastPress_
    // starts far in the past, the first press is held back by SceneSettle alone.
    if (context.input().clicking() || context.sceneSeconds() < SceneSettle ||
        context.seconds() - lastPress_ < PressInterval) {
        return;
    }
    if (engine::findObjectOfType<game::mainMenu>()) {
        mainMenu(context);
    } else if (engine::findObjectOfType<game::levelSelection>()) {
        levelSelection(context);
    } else {
        levelPanels(context);
    }
}

// Returns true only if a clickable button calling the method was found and the click was accepted.
// A failed try leaves lastPress_ alone, so it can be repeated on the next call without waiting.
bool FrontEndPilot::press(PilotContext& context, const char* method) {
    engine::Button* button = SceneQuery::clickableCalling(method);
    if (!button || !context.input().click(*button)) {
        return false;
    }
    lastPress_ = context.seconds();
    return true;
}

void FrontEndPilot::mainMenu(PilotContext& context) {
    if (press(context, "playButton")) {
        return;
    }
    // A panel over the menu (exit, more games) is answered No; Play is then reachable again.
    press(context, "ButtonNo_Exit");
}

void FrontEndPilot::levelSelection(PilotContext& context) {
    auto* selection = engine::findObjectOfType<game::levelSelection>();
    const int mode = context.plan().mode;
    // The mode panel is answered before the grid is looked at. The click ends this call, and a
    // later one finds M_LEVELS shown.
    if (shown(selection->M_PANEL)) {
        for (const auto& m : selection->modeButtons) {
            if (m.mode != mode) {
                continue;
            }
            auto* button = m.button ? m.button->getComponent<engine::Button>() : nullptr;
            if (!button || !m.button->activeInHierarchy()) {
                context.giveUp(
                    fmt::format("mode {} is not offered in the mode panel (not part of this build?)", mode));
                return;
            }
            if (context.input().click(*button)) {
                lastPress_ = context.seconds();
            }
            return;
        }
        context.giveUp(fmt::format("the mode panel has no button for mode {}", mode));
        return;
    }
    if (!shown(selection->M_LEVELS)) {
        return;
    }
    const int level = context.levelToPlay();
    const std::vector<engine::Transform*> buttons = selection->levelButtons();
    // Levels count from 1 and the button list from 0, so level 3 is buttons[2]. The range test
    // must come before the null test, which indexes the list.
    if (level < 1 || level > static_cast<int>(buttons.size()) ||
        !buttons[static_cast<std::size_t>(level - 1)]) {
        context.giveUp(fmt::format("the level grid of mode {} has no level {} ({} buttons)", mode, level,
                                   buttons.size()));
        return;
    }
    auto* button = buttons[static_cast<std::size_t>(level - 1)]->gameObject().getComponent<engine::Button>();
    if (button && button->interactable()) {
        if (context.input().click(*button)) {
            lastPress_ = context.seconds();
        }
        return;
    }
    // Locked: each finished unlock video opens one more level, as for a player.
    if (context.seconds() - lastPress_ < UnlockInterval) {
        return;
    }
    // The allowance grows with the level: for level 5 the bot gives up once 9 presses have been
    // made and the button is still locked.
    if (unlockPresses_ > level + 3) {
        context.giveUp(fmt::format("level {} of mode {} stays locked after {} unlock videos", level, mode,
                                   unlockPresses_));
        return;
    }
    if (press(context, "zwatchVideoButton")) {
        ++unlockPresses_;
    }
}

void FrontEndPilot::levelPanels(PilotContext& context) {
    game::gameUIController* hud = levelHud();
    if (!hud) {
        return;
    }
    // The rate panel is handled before the objective panel, and this branch returns even when no
    // button could be clicked, so nothing else is pressed while the question is up.
    if (game::gameController* c = levelController(); c && shown(c->rateUsPanel)) {
        // "Later": the rate panel's button that does not open the store.
        for (engine::Button* b : SceneQuery::buttonsUnder(*c->rateUsPanel)) {
            if (!SceneQuery::calls(*b, "rateButtonYes") && BotInput::clickable(*b) &&
                context.input().click(*b)) {
                lastPress_ = context.seconds();
                return;
            }
        }
        return;
    }
    if (shown(hud->objectivePanel)) {
        press(context, "OK_gameplayStart");
        return;
    }
    // After play is over the bot presses next only if the plan wants another level; otherwise the
    // result stays on screen.
    if (game::gameController::GamePlayOver) {
        if (context.wantsNextLevel()) {
            press(context, "nextLevelButton");
        }
        return;
    }
    if (hud->shownPanel() == hud->orderPause) {
        press(context, "resumeButton");
    }
}

} // namespace app::bot
