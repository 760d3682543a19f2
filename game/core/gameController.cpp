/*
 * Takes a level from scene load to its result and, after a watched video, back into play. awake
 * clears the per-level state, reads the stored level and hands out time and objective; start then
 * switches on the level's objects and the music. The result methods meet at the static
 * GamePlayOver: the first to find it false sets it and ends in gpEndCommon, and later ones return
 * at once. Delayed results test that flag only when they fire. resumeFromVideo and
 * watchVideoCancelButton clear it, which opens the level for another result.
 */
#include "game/core/gameController.h"

#include "game/ads/AdsEnums.h"
#include "game/ads/RezidaDuvManager.h"
#include "game/ads/adszManager.h"
#include "game/analytics/TarvixAnalyticsManager.h"
#include "game/core/AdHooks.h"
#include "game/core/playerPrefz.h"
#include "game/core/soundManager.h"
#include "game/core/statics_.h"
#include "game/core/timeController.h"
#include "game/economy/cashHandler.h"
#include "game/economy/fuelHandling.h"
#include "game/modes/levelDesignerGeneric.h"
#include "game/modes/uiAdditionalBmx.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

// Constructed during static initialization, so the reset is registered before any controller
// exists.
const engine::StaticState::Registration registration{"gameController",
                                                     [] { gameController::resetStatics(); }};

// Where result jingles are heard: the main camera, else the listener, else the origin.
engine::Vector3 mainCameraPosition() {
    if (engine::GameObject* cam = engine::GameObject::findWithTag("MainCamera")) {
        return cam->transform().position();
    }
    if (auto* listener = engine::findObjectOfType<engine::AudioListener>()) {
        return listener->transform().position();
    }
    return engine::Vector3();
}

} // namespace

void gameController::resetStatics() {
    instance.reset();
    GamePlayOver = false;
}

// Start of a level -------------------------------------------------------------------------------

void gameController::awake() {
    BannerHide();
    NativeBannerHide();
    // Level numbers count from 1. A stored 0 would ask for child -1 of the start positions below
    // and find no row in LD.
    if (playerPrefz::getCurrentLevel(MODE_LEVELS) <= 0) {
        playerPrefz::setCurrentLevel(MODE_LEVELS, 1);
    }
    adszManager::commonInEveryAwake();
    if (!instance) {
        instance = this;
    } else if (instance.get() != this) {
        // The copy goes at the end of the frame; the rest of this start still runs once.
        engine::destroy(gameObject());
    }
    // GamePlayOver is static and can still be true from the previous level; without this reset the
    // result methods would return at their first line.
    all_static_zero();
    currentLevel = playerPrefz::getCurrentLevel(MODE_LEVELS);
    if (currentPlayer) {
        statics_::currentPlayer = currentPlayer;
    }
    if (useLevelStartPositions && levelStartPositions) {
        // Children stand in level order: level 1 uses child 0, level 7 uses child 6.
        if (engine::Transform* start = levelStartPositions->child(currentLevel - 1)) {
            setPosition(start);
        } else {
            engine::Log::error("gameController on \"{}\": levelStartPositions has no child for level {}",
                               gameObject().path(), currentLevel);
        }
    }
    if (const levelData* level = levelRecord()) {
        timeController::time = static_cast<float>(level->time);
        if (ui_controller) {
            ui_controller->setObjectiveText(level->description);
        }
        statics_::levelObjective = level->description;
    } else {
        // Without its row the level still opens: the objective panel gets a plain title and its
        // confirm button, instead of waiting for ever for a text that never comes.
        timeController::time = 0;
        const std::string title = "Level " + std::to_string(currentLevel);
        if (ui_controller) {
            ui_controller->setObjectiveText(title);
        }
        statics_::levelObjective = title;
    }
    if (levels_objs_toActive) {
        levels_obj_set();
    }
    // The delegate is a public, copyable std::function that can outlive this controller, so it
    // captures a Ref and tests it on each call instead of holding a bare this.
    pauseDelegate = [self = engine::Ref<gameController>(this)](bool value) {
        if (self) {
            self->example(value);
        }
    };
}

// Both indices count from 1: slot 2 with level 5 reads LD[1].lData[4]. currentLevel must be set
// before the call, as awake does. The pointer refers into LD's own vectors and is valid only while
// they are not resized; a slot or level out of range is logged and gives null.
const gameController::levelData* gameController::levelRecord() const {
    if (MODE_LEVELS < 1 || MODE_LEVELS > static_cast<int>(LD.size())) {
        engine::Log::error("gameController on \"{}\": the level table LD has no row for slot {} ({} rows)",
                           gameObject().path(), MODE_LEVELS, LD.size());
        return nullptr;
    }
    const auto& levels = LD[static_cast<std::size_t>(MODE_LEVELS - 1)].lData;
    if (currentLevel < 1 || currentLevel > static_cast<int>(levels.size())) {
        engine::Log::error("gameController on \"{}\": LD[{}].lData has no level {} ({} levels)",
                           gameObject().path(), MODE_LEVELS - 1, currentLevel, levels.size());
        return nullptr;
    }
    return &levels[static_cast<std::size_t>(currentLevel - 1)];
}

void gameController::start() {
    startSequence(startSequence1());
}

// init1 runs before the first wait, so the level's objects and the music are set up without the
// 0.01 second delay; only the analytics event comes after it.
engine::Sequence gameController::startSequence1() {
    engine::Time::setTargetFrameRate(RequestedFrameRate);
    init1();
    co_await engine::wait(0.01f);
    if (statics_::MODE == 10) {
        TarvixAnalyticsManager::Log("Level_Play");
    }
}

// A duplicate controller destroyed by awake also gets here; the comparison keeps it from clearing
// the reference to the first one.
void gameController::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

void gameController::init1() {
    if (levelThings && levelsTransforms) {
        const int level = playerPrefz::getCurrentLevel(MODE_LEVELS);
        for (int i = 0; i < levelsTransforms->childCount(); ++i) {
            // Leaves exactly the played level's child active, and none when the level number is
            // larger than the child count.
            levelsTransforms->child(i)->gameObject().setActive(level == i + 1);
        }
    }
    if (statics_::music) {
        if (bgSound) {
            bgSound->setLoop(true);
            bgSound->play();
            // Remembered as the normal volume: soundLow takes a quarter of it and recoverSound
            // goes back to it.
            soundVol = bgSound->volume();
        }
        // Set explicitly, since muteAListener may have left the listener at 0 after an earlier
        // result.
        engine::AudioListener::setVolume(1);
    } else {
        if (bgSound) {
            // Disabling the source also matters later: resumeFromVideo restarts the music only if
            // bgSound is active and enabled.
            bgSound->setEnabled(false);
        }
        // All game audio is silent while music is off.
        engine::AudioListener::setVolume(0);
    }
}

void gameController::all_static_zero() {
    GamePlayOver = false;
    enemyKilled = 0;
    // Goes back to 100 on every awake, so a call to setEnemyTotal takes effect only when it comes
    // afterwards.
    enemyTotal = 100;
    statics_::GAMEPLAY_STARTED = false;
}

void gameController::levels_obj_set() {
    if (!levels_objs_toActive) {
        return;
    }
    engine::Transform& parent = levels_objs_toActive->transform();
    for (int i = 0; i < parent.childCount(); ++i) {
        parent.child(i)->gameObject().setActive(currentLevel == i + 1);
    }
}

// The switch has no default, which lets a compiler point out a new enumerator left without a text.
// A value outside the enum falls through to "unknown".
const char* gameController::failureText(failiures condition) {
    switch (condition) {
    case failiures::nothingJustFail: return "no reason given";
    case failiures::timeFail: return "time is up";
    case failiures::healthFail: return "health lost";
    case failiures::crashFail: return "crashed";
    case failiures::drowned: return "drowned";
    case failiures::score: return "score";
    case failiures::text: return "message";
    }
    return "unknown";
}

// Copies position and rotation, so the start point also decides which way the player faces. A null
// start or a missing player leaves everything where it is.
void gameController::setPosition(engine::Transform* trans) {
    if (!trans) {
        return;
    }
    engine::Log::info("level {}: player placed at the start point \"{}\"", currentLevel, trans->gameObject().name());
    if (currentPlayer) {
        currentPlayer->transform().setPosition(trans->position());
        currentPlayer->transform().setRotation(trans->rotation());
    }
}

// Results ---------------------------------------------------------------------------------------

void gameController::stopMusic() {
    if (bgSound) {
        bgSound->stop();
    }
}

// A short list or an empty entry just means no jingle. The clip is played at a point and not
// through bgSound, so stopMusic does not cut it off.
void gameController::playJingle(std::size_t index) {
    if (index < soundsList.size() && soundsList[index]) {
        engine::AudioSource::playClipAtPoint(soundsList[index], mainCameraPosition());
    }
}

void gameController::LevelPassed() {
    if (GamePlayOver) {
        return;
    }
    stopMusic();
    playJingle(1);
    // Set before the HUD, the camera message and the coins, so a result reported from inside one
    // of those calls returns at the guard and cannot pay twice.
    GamePlayOver = true;
    engine::Log::info("level {}: passed", currentLevel);
    if (ui_controller) {
        ui_controller->win();
    }
    commonGamePlayOver();
    openNextLevel();
    if (cashHandler::instance) {
        cashHandler::instance->addCash(levelReward(currentLevel));
    }
    NativeBannerShow();
    BannerHide();
    gpEndCommon(true);
}

// Level 1 pays 200 and level 10 pays 650. The sum is formed in long long, so the clamp sees the
// true value before it is narrowed to int.
int gameController::levelReward(int level) {
    // A tampered level number must not overflow: the reward stops at the largest coin amount.
    const long long reward = static_cast<long long>(level) * 50 + 150;
    return static_cast<int>(std::clamp<long long>(reward, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

void gameController::openNextLevel() {
    // Only the newest open level moves the count: passing level 3 with 3 open stores 4, while
    // replaying level 2 with 5 open changes nothing.
    if (playerPrefz::getOpenLevels() <= currentLevel) {
        // At the largest level number the count stays there instead of wrapping to "nothing open".
        playerPrefz::setOpenLevels(currentLevel < std::numeric_limits<int>::max() ? currentLevel + 1 : currentLevel);
    }
}

void gameController::LevelPassed(float time) {
    // Resolved by name to the overload without parameters, the one that describe registers.
    // GamePlayOver is tested when the call fires, so a failure during the delay wins over this
    // pass.
    invoke("LevelPassed", time);
}

void gameController::LevelPassed_delay(float time1) {
    invoke("LevelPassed", time1);
}

// Counts the pass and opens the next level, but sends no GP_over message to the camera and leaves
// the music running. The listener still goes silent, through the mute that gpEndCommon schedules.
void gameController::LevelPassedFunctionsOnly() {
    if (GamePlayOver) {
        return;
    }
    GamePlayOver = true;
    openNextLevel();
    gpEndCommon(true);
}

void gameController::LevelFailed(failiures condition) {
    if (GamePlayOver) {
        return;
    }
    stopMusic();
    playJingle(0);
    commonGamePlayOver();
    engine::Log::info("level {}: failed ({})", currentLevel, failureText(condition));
    GamePlayOver = true;
    // Recorded only on this path; LevelFailed_watchVideo leaves failure() as it was.
    failure_ = condition;
    if (ui_controller) {
        switch (condition) {
        case failiures::timeFail:
            ui_controller->timeFail();
            break;
        case failiures::healthFail:
            ui_controller->healthFail();
            break;
        case failiures::drowned:
            ui_controller->drownFail();
            break;
        case failiures::score:
            ui_controller->Fail_score();
            break;
        case failiures::text:
            ui_controller->Fail_text(textFail);
            break;
        // These two reasons open no HUD panel here; the rest of the failure, including the slowed
        // time, still follows.
        case failiures::nothingJustFail:
        case failiures::crashFail:
            break;
        }
    }
    invoke("muteAListener", 1);
    NativeBannerShow();
    BannerHide();
    // Time crawls but does not stop: one real second advances the game by a millisecond. The scale
    // is global, so leaving or resuming the level has to set it back to 1, as changeScene and
    // resumeFromVideo do.
    engine::Time::setTimeScale(FailTimeScale);
    gpEndCommon(false);
}

void gameController::LevelFailed() {
    LevelFailed(failiures::timeFail);
}

void gameController::LevelFailedOLD() {
    LevelFailed(failiures::timeFail);
}

// failiures is a scoped enum, so a plain number passed to LevelFailed selects this overload and is
// taken as a delay, never as a reason.
void gameController::LevelFailed(float delay) {
    invoke("LevelFailed_watchVideo", delay);
}

// Unlike LevelFailed(condition), this keeps time at normal speed and records no reason.
// resumeFromVideo can undo it. In mode 2 the coins are offered as a high score before the panel
// opens.
void gameController::LevelFailed_watchVideo() {
    if (GamePlayOver) {
        return;
    }
    GamePlayOver = true;
    engine::Time::setTimeScale(1);
    watchVideo = true;
    stopMusic();
    playJingle(0);
    commonGamePlayOver();
    engine::Log::info("level {}: failed (a video may continue it)", currentLevel);
    if (statics_::MODE == 2) {
        highScores1();
    }
    if (ui_controller) {
        ui_controller->Fail_score();
    }
    gpEndCommon(false);
    invoke("muteAListener", 1);
}

void gameController::delayGameOver(float time1, failiures conditon) {
    startSequence(delayGameOverSequence(time1, conditon));
}

void gameController::delayGameOver(float time1, std::string msg) {
    startSequence(delayGameOverMessageSequence(time1, std::move(msg)));
}

engine::Sequence gameController::delayGameOverSequence(float time1, failiures conditon) {
    co_await engine::wait(time1);
    LevelFailed(conditon);
}

// The message is taken by value because the sequence outlives its caller; a reference could dangle
// once the wait begins.
engine::Sequence gameController::delayGameOverMessageSequence(float time1, std::string msg) {
    co_await engine::wait(time1);
    // Stored only after the wait and right before use, so of two pending messages each reaches
    // LevelFailed with its own text.
    textFail = std::move(msg);
    LevelFailed(failiures::text);
}

// Reaches LevelPassed by name, and missing receivers are no error. If both objects lead to this
// controller, the second message ends at the GamePlayOver guard.
void gameController::invokePass() {
    gameObject().sendMessage("LevelPassed", engine::SendOption::DontRequireReceiver);
    if (currentPlayer) {
        currentPlayer->sendMessage("LevelPassed", engine::SendOption::DontRequireReceiver);
    }
}

// End of a level --------------------------------------------------------------------------------

void gameController::gpEndCommon(bool val) {
    const int mode = statics_::MODE;
    invoke("muteAListener", 1);
    if (val) {
        // Counted before getSession is read below, so the pass just finished is included: the rate
        // panel opens when the count reaches 3, 6, 9 and so on. A failure neither counts nor opens
        // it.
        playerPrefz::addSession(mode);
    }
    TarvixAnalyticsManager::Log(val ? "Level_Complete" : "Level_Failed");
    if (RezidaDuvManager* ads = RezidaDuvManager::Instance()) {
        ads->ShowInterstitial(PlaceholderName::Location2);
    }
    if (val && playerPrefz::getSession(mode) % 3 == 0 && rateUsPanel) {
        rateUsPanel->setActive(true);
    }
}

void gameController::commonGamePlayOver() {
    if (engine::GameObject* cam = engine::GameObject::findWithTag("MainCamera")) {
        cam->sendMessage("GP_over", engine::SendOption::DontRequireReceiver);
    }
}

// The rewarded continue --------------------------------------------------------------------------

void gameController::watchVideoTime() {
    RezidaDuvManager* ads = RezidaDuvManager::Instance();
    if (!ads) {
        return;
    }
    // A video can outlast the offer's few seconds; the one watching it must not fail meanwhile.
    if (ui_controller) {
        ui_controller->holdCountdown();
    }
    // Bound to this controller: a reward that comes after the scene is gone is dropped by the manager.
    ads->ShowRewardedVideo(PlaceholderName::Location1, *this,
                           [this](const std::string& adState, const std::string&) {
                               // Set for every outcome the ad reports, not only a complete one.
                               // From then on panel_after_video no longer fails the level, while
                               // only the complete state below resumes play.
                               if (ui_controller) {
                                   ui_controller->watchVideoBool = true;
                               }
                               if (adState == RewardCompleteState) {
                                   resumeFromVideo();
                                   TarvixAnalyticsManager::Log("watch_video_to_continue_level_with_extra_time");
                               }
                           });
}

// Reverses a result step by step: panels closed, controls back, fuel set, countdown restarted at
// 40 seconds in mode 1, time and sound restored. The open-level count and coins are not touched.
void gameController::resumeFromVideo() {
    if (uiAdditionalBmx::instance) {
        uiAdditionalBmx::instance->giveReward();
    }
    TarvixAnalyticsManager::Log("continue_from_watchVideo");
    if (ui_controller) {
        ui_controller->hideShowPanels(gameUIController::NoPanel);
        ui_controller->showControls();
    }
    if (fuelHandling::instance) {
        soundManager::playFuelSound();
        engine::Application::vibrate();
        fuelHandling::instance->currentfuel = 1.0f;
        fuelHandling::instance->once = false;
    }
    if (statics_::MODE == 1 && timeController::instance) {
        timeController::instance->startTimerLevel(ContinueSeconds);
    }
    // Without this the continued level could never end, because each result method returns while
    // the flag is set.
    GamePlayOver = false;
    engine::Time::setTimeScale(1);
    // The result muted the listener; the continued level is heard again (when music is on).
    cancelInvoke("muteAListener");
    if (statics_::music) {
        // cancelInvoke stops only a mute that is still pending; this undoes one that has already
        // fired.
        engine::AudioListener::setVolume(1);
    }
    if (bgSound && bgSound->isActiveAndEnabled()) {
        bgSound->play();
    }
}

void gameController::watchVideoCancelButton() {
    // The level already has a result when the offer is declined, and LevelFailed_watchVideo would
    // return at its guard. Clearing the flag lets the whole failure run again, including its
    // jingle, analytics event and interstitial.
    GamePlayOver = false;
    LevelFailed_watchVideo();
}

// Other operations ------------------------------------------------------------------------------

void gameController::rateButtonYes() {
    statics_::rateUsS();
}

void gameController::setEnemyTotal(int num) {
    enemyTotal = num;
}

void gameController::oneEnemyDown() {
    enemyKilled += 1;
}

// Sorts coins into steps: 49 gives an empty line, 50 to 100 give "50", 101 to 2998 round down to
// the hundred (101 gives "100", 2998 gives "2900"), and 2999 upwards gives "3000".
std::string gameController::highScoreLine(int mode, int coins) {
    const std::string base = "mode_" + std::to_string(mode) + "_highScore_";
    if (coins < 50) {
        return {};
    }
    if (coins <= 100) {
        return base + "50";
    }
    if (coins <= 2998) {
        return base + std::to_string(coins / 100 * 100);
    }
    return base + "3000";
}

// Without a level designer the count is 0. The stored score is only ever raised, so a worse run
// leaves it alone.
void gameController::highScores1() {
    const int coins = levelDesignerGeneric::instance ? levelDesignerGeneric::instance->currentCoins : 0;
    const int mode = statics_::MODE;
    if (playerPrefz::getHIGHSCORE(mode) < coins) {
        playerPrefz::setHIGHSCORE(mode, coins);
    }
    engine::Log::info("{}", highScoreLine(mode, coins));
}

void gameController::playButtonSound() {
    if (statics_::sound && buttonSound) {
        buttonSound->play();
    }
}

void gameController::soundLow() {
    if (bgSound) {
        // Computed from the remembered volume and not the current one, so repeated calls do not
        // make the music ever quieter: 0.8 gives 0.2 each time.
        bgSound->setVolume(soundVol * 0.25f);
    }
    invoke("recoverSound", 2);
}

void gameController::recoverSound() {
    if (bgSound) {
        bgSound->setVolume(soundVol);
    }
}

// Called by name through invoke and cancelled by the same string in resumeFromVideo, so renaming
// it means changing those strings and the entry in describe.
void gameController::muteAListener() {
    engine::AudioListener::setVolume(0);
}

// This and the next three stay members so that describe can offer them by name; the work is in the
// shared hooks.
void gameController::BannerShow() {
    BannerShowHook();
}

void gameController::BannerHide() {
    BannerHideHook();
}

void gameController::NativeBannerShow() {
    NativeBannerShowHook();
}

void gameController::NativeBannerHide() {
    NativeBannerHideHook();
}

void gameController::example(bool bVal) {
    (void)bVal;
}

} // namespace game
