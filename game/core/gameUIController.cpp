/*
 * Drives the level's HUD: the typed objective, the timer text, the panels, the play controls and
 * the buttons that pause or leave the level. gameController passes in the objective and the
 * result, and the HUD answers through its pauseDelegate and watchVideoCancelButton. Panels are
 * children of one object, chosen by index, and shownPanel_ records the open one. Typing, the
 * countdown and the open-world notice run as named sequences, so a new one can stop its
 * predecessor. Time scale is global: whatever slows it here relies on a later step to set it back
 * to 1.
 */
#include "game/core/gameUIController.h"

#include "game/ads/AdsEnums.h"
#include "game/ads/RezidaDuvManager.h"
#include "game/core/AdHooks.h"
#include "game/core/gameController.h"
#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/core/timeController.h"
#include "game/crosspromo/CrossPromoClientController.h"
#include "game/missions/bridgeUtils.h"
#include "game/missions/moduleAfterEffects.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <string>

namespace game {

namespace {

const engine::StaticState::Registration registration{"gameUIController",
                                                     [] { gameUIController::instance.reset(); }};

void showInterstitial(PlaceholderName placeholder) {
    if (RezidaDuvManager* ads = RezidaDuvManager::Instance()) {
        ads->ShowInterstitial(placeholder);
    }
}

// Length in bytes of the UTF-8 character that starts with `lead` (1 for a stray byte).
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) {
        return 4;
    }
    // Bytes from 0xF8 upwards also arrive here, hence the second test: 0xE2 gives 3, but 0xFA
    // starts no valid character and counts as 1.
    if (lead >= 0xE0) {
        return lead < 0xF0 ? 3 : 1;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

} // namespace

// Unassigned scene references are simply skipped, so callers need no null checks of their own.
void gameUIController::setActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) {
        go->setActive(active);
    }
}

void gameUIController::hideIcons() {
    if (CrossPromoClientController::Instance) {
        CrossPromoClientController::Instance->HideIcons();
    }
}

void gameUIController::showIcons(int screen) {
    if (CrossPromoClientController::Instance) {
        CrossPromoClientController::Instance->ShowIcons(static_cast<ScreeName>(screen));
    }
}

// Beginning ------------------------------------------------------------------------------------

void gameUIController::awake() {
    // A second HUD stops here, before it touches time scale, panels or the objective, and leaves
    // the first as instance.
    if (instance && instance.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    instance = this;
    // Filled by setObjectiveText when the text came before this object was active; moved out and
    // cleared so that it is typed only once.
    if (pendingObjective_) {
        std::string obj = std::move(*pendingObjective_);
        pendingObjective_.reset();
        startSequence("typing", typingSequence(std::move(obj)));
    }
    engine::Time::setTimeScale(1);
    setActive(loadingImg, true);
    if (startFromObjective && statics_::MODE == 1) {
        startSequence("objectivePanel", objectivePanelSequence());
        // The loading image stays up and the controls stay hidden; objectivePanelSequence takes
        // over from here.
        return;
    }
    setActive(loadingImg, false);
    engine::Time::setTimeScale(1);
    setActive(objectivePanel, false);
    showControls();
}

void gameUIController::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

engine::Sequence gameUIController::objectivePanelSequence() {
    hideControls();
    co_await engine::wait(0.01f);
    setActive(loadingImg, false);
    // Level 100 opens with its cutscene, which brings the objective up when it closes.
    if (!statics_::startCutscene1 && playerPrefz::getCurrentLevel(1) == 100) {
        // startingCutsceneClose sets startCutscene1, so once the cutscene has been closed, a
        // restart of level 100 goes past this exit and opens the panel directly.
        co_return;
    }
    setActive(objectivePanel, true);
    hideControls();
}

void gameUIController::update() {
    // The text is rebuilt only when the whole-second value changes, not on every frame.
    if (timeText && timeController::timeI != shownTime_) {
        shownTime_ = timeController::timeI;
        timeText->setText(std::to_string(shownTime_));
    }
}

// Objective ------------------------------------------------------------------------------------

void gameUIController::setObjectiveText(std::string obj) {
    // With typing on, the text goes through the sequence, now or once awake runs; with typing off
    // it is written at once.
    if (typing && !gameObject().activeInHierarchy()) {
        // Sequences run only on active objects; the level controller may wake first.
        pendingObjective_ = std::move(obj);
    } else if (typing) {
        // Drops a stored text that this one replaces. The running sequence must stop as well,
        // since two of them would append their characters to the same text in turn.
        pendingObjective_.reset();
        stopSequence("typing");
        startSequence("typing", typingSequence(std::move(obj)));
    } else if (objectiveText) {
        objectiveText->setText(std::move(obj));
    }
}

engine::Sequence gameUIController::typingSequence(std::string str) {
    // The waits below run on game time, so a slowed scale would leave the typing nearly standing
    // still.
    engine::Time::setTimeScale(1);
    if (objectiveText) {
        objectiveText->setText(std::string());
    }
    co_await engine::wait(1.5f);
    setActive(panelTYP, true);
    for (std::size_t i = 0; i < str.size();) {
        // Steps by whole characters so that the text never holds half of one: "né" is three bytes
        // and takes steps of 1 and 2. The min keeps a character cut off at the end of the string
        // within bounds.
        const std::size_t n = std::min(utf8Length(static_cast<unsigned char>(str[i])), str.size() - i);
        if (objectiveText) {
            objectiveText->setText(objectiveText->text() + str.substr(i, n));
        }
        i += n;
        co_await engine::wait(speedTyping);
    }
    // Comes only after the last character, so a stopped sequence never shows the button; its
    // replacement does.
    setActive(buttonTYP, true);
}

// Holds play much like pauseButton, but with its own time scale and without ads or icons.
// OK_gameplayStart ends it through resumeButton. After a result it does nothing, so the result
// panel stays.
void gameUIController::showObjectiveQues() {
    if (gameController::GamePlayOver) {
        return;
    }
    setActive(objectivePanel, true);
    if (gameController::instance && gameController::instance->pauseDelegate) {
        gameController::instance->pauseDelegate(true);
    }
    engine::Time::setTimeScale(ObjectiveTimeScale);
    hideShowPanels(orderPause);
    hideControls();
}

void gameUIController::OK_gameplayStart() {
    showIcons(static_cast<int>(ScreeName::GamePlay));
    setActive(objectivePanel, false);
    engine::Time::setTimeScale(1);
    // Restores the controls, closes the panels and tells the pause delegate that play goes on.
    resumeButton();
    // all_static_zero clears this at each level start, so it is true only from the moment the
    // objective is confirmed.
    statics_::GAMEPLAY_STARTED = true;
    if (minimap) {
        minimap->setAnchoredPosition(engine::Vector2(30, -11.4f));
    }
    if (bridgeUtils::instance && bridgeUtils::instance->cutScr) {
        bridgeUtils::instance->cutScr->okButton();
    }
}

void gameUIController::loadingFunction(bool b_enable) {
    setActive(loadingImg, b_enable);
}

// Pause and resume -------------------------------------------------------------------------------

void gameUIController::pauseButton() {
    // After a result the pause panel would replace the result panel, so only the after-effects
    // call below still runs.
    if (!gameController::GamePlayOver) {
        hideIcons();
        showInterstitial(PlaceholderName::PauseBtn);
        if (gameController::instance && gameController::instance->pauseDelegate) {
            gameController::instance->pauseDelegate(true);
        }
        engine::Time::setTimeScale(PauseTimeScale);
        hideShowPanels(orderPause);
        hideControls();
        hideShowThingsPauseMenu(true);
        NativeBannerShow();
        BannerHide();
    }
    if (moduleAfterEffects::instance) {
        moduleAfterEffects::instance->hideFB(false);
    }
}

// Undoes pauseButton, and serves OK_gameplayStart as well. Both the native rectangle and the
// banner end up hidden, so neither covers the running level.
void gameUIController::resumeButton() {
    engine::Time::setTimeScale(1);
    hideShowThingsPauseMenu(false);
    showIcons(static_cast<int>(ScreeName::GamePlay));
    showControls();
    hideShowPanels(NoPanel);
    NativeBannerHide();
    BannerHide();
    if (gameController::instance && gameController::instance->pauseDelegate) {
        gameController::instance->pauseDelegate(false);
    }
    if (moduleAfterEffects::instance) {
        moduleAfterEffects::instance->hideFB(true);
    }
}

// Leaving the level ------------------------------------------------------------------------------

void gameUIController::restartButton() {
    NativeBannerHide();
    BannerShow();
    changeScene(statics_::scene_number_gamePlay);
    showInterstitial(PlaceholderName::RetryBtn);
    showIcons(static_cast<int>(ScreeName::Loading));
}

void gameUIController::mainMenuButton() {
    NativeBannerHide();
    BannerShow();
    showInterstitial(PlaceholderName::HomeBtn);
    changeScene(statics_::scene_number_mainMenu);
    showIcons(static_cast<int>(ScreeName::Loading));
}

void gameUIController::nextLevelButton() {
    showInterstitial(PlaceholderName::LvlSelectNext);
    showIcons(static_cast<int>(ScreeName::Loading));
    const int level = playerPrefz::getCurrentLevel(1);
    // The last level does not advance: with totalLevels at 100, level 99 moves to 100, and 100 is
    // played again. The step is made in progress slot 1.
    if (level < statics_::totalLevels) {
        playerPrefz::setCurrentLevel(1, level + 1);
    }
    changeScene(statics_::scene_number_gamePlay);
}

void gameUIController::changeScene(int number) {
    // The buttons are pressed while time is slowed, and the scale would otherwise carry over into
    // the next scene.
    engine::Time::setTimeScale(1);
    setActive(loadingImg, true);
    engine::SceneManager::loadScene(number);
}

// Controls and panels ----------------------------------------------------------------------------

void gameUIController::hideControls() {
    hideShowThingsGP(false);
    if (moduleAfterEffects::instance) {
        // The argument here is the visible state, despite the method's name: false goes with
        // hidden controls, true with shown ones.
        moduleAfterEffects::instance->hideFB(false);
    }
}

void gameUIController::showControls() {
    hideShowThingsGP(true);
    if (moduleAfterEffects::instance) {
        moduleAfterEffects::instance->hideFB(true);
    }
}

void gameUIController::hideShowThingsGP(bool b) {
    for (const auto& go : GP_things) {
        setActive(go, b);
    }
}

void gameUIController::hideShowThingsPauseMenu(bool b) {
    for (const auto& go : PauseMenu_things) {
        setActive(go, b);
    }
}

// Panel numbers are child positions under panels, so reordering the children changes what every
// number opens. At most one child is active afterwards. shownPanel_ takes the number only if such
// a child exists: asking for 10 among 8 children closes all and leaves NoPanel.
void gameUIController::hideShowPanels(int num) {
    shownPanel_ = NoPanel;
    if (!panels) {
        return;
    }
    engine::Transform& parent = panels->transform();
    for (int i = 0; i < parent.childCount(); ++i) {
        parent.child(i)->gameObject().setActive(i == num);
        if (i == num) {
            shownPanel_ = num;
        }
    }
}

void gameUIController::win() {
    hideIcons();
    hideShowPanels(orderPass);
    hideControls();
}

void gameUIController::timeFail() {
    hideIcons();
    hideShowPanels(orderFail);
    hideControls();
}

void gameUIController::Fail_score() {
    hideIcons();
    hideShowPanels(orderFail);
    hideControls();
}

void gameUIController::healthFail() {
    hideIcons();
    hideShowPanels(orderFail);
    setTextFailMessage("Player is dead !");
    hideControls();
}

void gameUIController::drownFail() {
    hideIcons();
    hideShowPanels(orderFail);
    setTextFailMessage("Player is drowned !");
    hideControls();
}

void gameUIController::Fail_text(std::string msg) {
    if (levelFailedMessage) {
        levelFailedMessage->setText(std::move(msg));
    }
    // The panel after the plain fail panel has its own message text, levelFailedMessage; the one
    // after that, orderFail + 2, holds the continue offer.
    hideShowPanels(orderFail + 1);
    hideControls();
}

void gameUIController::setTextFailMessage(std::string msg) {
    // Looked up by name once and then kept. If nothing is found the message is dropped, and the
    // next call searches again.
    if (!TextFailMessage) {
        TextFailMessage = engine::GameObject::find(FailMessageObjectName);
    }
    if (TextFailMessage) {
        if (auto* text = TextFailMessage->getComponent<engine::Text>()) {
            text->setText(std::move(msg));
        }
    }
}

void gameUIController::setRewardText(std::string msg) {
    if (RewardText) {
        if (auto* text = RewardText->getComponent<engine::Text>()) {
            text->setText(std::move(msg));
        }
    }
}

// The continue offer -----------------------------------------------------------------------------

void gameUIController::Fail_watchVideo_panel() {
    hideShowPanels(orderFail + 2);
    hideControls();
    // A new offer waits for a new answer; an earlier continue must not keep this one open for ever.
    watchVideoBool = false;
    stopSequence("countdown");
    startSequence("countdown", countdownSequence());
}

engine::Sequence gameUIController::countdownSequence() {
    // Real seconds, so the offer lasts as long at time scale 0.001 as in play.
    for (int n = total_vc_seconds; n >= 0; --n) {
        if (countdown_text) {
            countdown_text->setText(std::to_string(n));
        }
        co_await engine::waitRealtime(1.0f);
    }
    // panel_after_video normally stops the countdown, but here it is called from inside that very
    // sequence; the flag keeps the sequence from stopping itself while it runs.
    countdownEnding_ = true;
    panel_after_video();
    countdownEnding_ = false;
}

// Called before a rewarded video starts. The count is not picked up again later; only a new offer
// begins another one.
void gameUIController::holdCountdown() {
    stopSequence("countdown");
}

void gameUIController::panel_after_video() {
    // Declining the offer ends it: the countdown must not end the level a second time.
    if (!countdownEnding_) {
        stopSequence("countdown");
    }
    // Reached both by the button and by the end of the countdown. Once the ad callback has set
    // watchVideoBool, neither fails the level any more.
    if (!watchVideoBool && gameController::instance) {
        gameController::instance->watchVideoCancelButton();
    }
}

// Small controls ---------------------------------------------------------------------------------

void gameUIController::autoFireF2(bool bVal) {
    statics_::AUTO_FIRE = bVal;
    // The manual fire button is shown only while automatic fire is off.
    setActive(fireButton, !bVal);
    if (autoFireButton) {
        if (auto* image = autoFireButton->getComponent<engine::Image>()) {
            image->setSprite(bVal ? autoFire1 : autoFire2);
        }
    }
}

void gameUIController::showActionButton() {
    setActive(actionButton, true);
}

void gameUIController::actionHideShow(bool b) {
    setActive(actionButton, b);
}

void gameUIController::controls_UI_active(int index, bool bo) {
    // An index outside the list, negative ones included, is ignored.
    if (index >= 0 && index < static_cast<int>(controls_UI.size())) {
        setActive(controls_UI[static_cast<std::size_t>(index)], bo);
    }
}

void gameUIController::thisGameSetThisButton(engine::GameObject* go, bool bo) {
    if (go) {
        go->setActive(bo);
    }
}

// The open-world notice (panel 10) stays up over running play for OpenWorldNoticeSeconds and then
// closes by itself, unless another panel has taken its place; closing it at once would never show it.
void gameUIController::openWorld_missionComplete() {
    engine::Time::setTimeScale(1);
    hideShowPanels(OpenWorldPanel);
    showControls();
    // A second notice gets its full time; otherwise the first one's timer would close it early.
    stopSequence("openWorldNotice");
    startSequence("openWorldNotice", openWorldNoticeSequence());
}

void gameUIController::openWorld_missionFailed() {
    openWorld_missionComplete();
}

engine::Sequence gameUIController::openWorldNoticeSequence() {
    // Real time, so slowing the game does not stretch the notice. If the pause panel opens
    // meanwhile, shownPanel_ has changed and that panel is left open.
    co_await engine::waitRealtime(OpenWorldNoticeSeconds);
    if (shownPanel_ == OpenWorldPanel) {
        hideShowPanels(NoPanel);
    }
}

// Opening cutscene -------------------------------------------------------------------------------

void gameUIController::startingCutsceneOn() {
    engine::Time::setTimeScale(1);
    setActive(sCutscene1, true);
    beforeCutsceneOverwrite.invoke();
}

void gameUIController::startingCutsceneClose() {
    setActive(sCutscene1, false);
    afterCutsceneOverwrite.invoke();
    // Lets objectivePanelSequence open the panel itself the next time level 100 starts.
    statics_::startCutscene1 = true;
    // Holds the level at a reduced pace behind the objective panel until OK_gameplayStart sets the
    // scale back to 1.
    engine::Time::setTimeScale(AfterCutsceneTimeScale);
    setActive(objectivePanel, true);
    hideControls();
}

// Banners ----------------------------------------------------------------------------------------

void gameUIController::BannerShow() {
    BannerShowHook();
}

void gameUIController::BannerHide() {
    BannerHideHook();
}

void gameUIController::NativeBannerShow() {
    NativeBannerShowHook();
}

void gameUIController::NativeBannerHide() {
    NativeBannerHideHook();
}

} // namespace game
