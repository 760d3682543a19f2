// The level controller's start sequence and result interface, checked through what the player and the
// store see: panels, texts, the time scale, stored keys, log lines, ad requests and analytics events.

#include "tests/game/core/SpineScene.h"

#include "game/ads/RezidaDuvManager.h"
#include "game/core/gameController.h"
#include "game/core/levelResultKeys.h"
#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/core/timeController.h"
#include "game/economy/cashHandler.h"
#include "game/economy/fuelHandling.h"
#include "game/modes/levelDesignerGeneric.h"
#include "game/modes/uiAdditionalBmx.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/Preferences.h"

#include <gtest/gtest.h>

namespace {

using game::failiures;
using game::gameController;
using game::playerPrefz;
using game::statics_;
using game::timeController;

// Takes the level controller through a level's life in a test scene: the start from stored data, a
// pass or failure, delayed results and the continue after a rewarded video. The first result sets
// GamePlayOver, and later ones are ignored until a continue clears it or a level is loaded. Tests
// end a level by calling the controller and read the effects from panels, stored values, sound,
// time scale and counted events, which keep adding up across loads within one test. The later
// fixtures cover what a result or continue does to fuel, checkpoint runs, cash and music.
class LevelControllerTest : public ::testing::Test {
protected:
    gameController& gc() { return scene.controller(); }
    bool rateShown() { return scene.object("Canvas/RatePanel").activeSelf(); }
    spine_test::SpineScene scene;
};

TEST_F(LevelControllerTest, StartSetsUpTheStoredLevel) {
    scene.load(2);
    EXPECT_EQ(gc().currentLevel, 2);
    EXPECT_FLOAT_EQ(timeController::time, 45);
    EXPECT_EQ(statics_::levelObjective, "Find the hidden bone.");
    EXPECT_TRUE(scene.log.contains("start point \"Start2\""));
    EXPECT_NEAR(scene.object("Player").transform().position().x, -4, 1e-5);
    EXPECT_EQ(statics_::currentPlayer.get(), &scene.object("Player"));
    // Exactly one level object may be active, the one whose number is stored.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(scene.object("Levels/Level" + std::to_string(i)).activeSelf(), i == 2);
    }
    EXPECT_FALSE(gameController::GamePlayOver);
    EXPECT_FALSE(statics_::GAMEPLAY_STARTED);
    EXPECT_EQ(gc().enemyTotal, 100);
    EXPECT_EQ(engine::Time::targetFrameRate(), 300);
    EXPECT_GE(scene.requestCount("hideBanner:NONE"), 1);
    EXPECT_GE(scene.requestCount("hideNativeRect:NONE"), 1);
    // Music on: the music loops and the listener is up.
    EXPECT_TRUE(scene.object("GameController/Music").getComponent<engine::AudioSource>()->isPlaying());
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);
    // Several frames pass before the check, so that a report sent late would be seen too.
    scene.frames(5);
    EXPECT_EQ(scene.eventCount("Level_Play"), 0) << "only mode 10 reports the play";
}

TEST_F(LevelControllerTest, AMissingCurrentLevelStartsAtOneAndModeTenReportsThePlay) {
    // The scene is loaded directly here, because the scene helper's load takes a level number and
    // this test needs the stored one to be absent.
    engine::Preferences::deleteKey("CURRENTLEVEL1");
    statics_::MODE = 10;
    // The returned value is true in a condition when the load fails, hence the negated check.
    ASSERT_FALSE(scene.engine().loadSceneNow(spine_test::SpineScene::SceneNumber));
    scene.frames(5);
    EXPECT_EQ(playerPrefz::getCurrentLevel(1), 1);
    EXPECT_EQ(gc().currentLevel, 1);
    EXPECT_EQ(scene.eventCount("Level_Play"), 1);
}

TEST_F(LevelControllerTest, APassOpensTheNextLevelButNeverLowersIt) {
    struct Case {
        int open, level, expected;
    };
    // A pass stores the larger of the open count and the level plus one. Level 1 with 9 open keeps
    // 9, while level 5 with 3 open gives 6.
    for (const Case c : {Case{1, 1, 2}, Case{2, 1, 2}, Case{9, 1, 9}, Case{3, 5, 6}}) {
        playerPrefz::setOpenLevels(c.open);
        scene.load(c.level);
        gc().LevelPassed();
        EXPECT_EQ(playerPrefz::getOpenLevels(), c.expected) << "open " << c.open << ", level " << c.level;
    }
}

TEST_F(LevelControllerTest, APassShowsTheWinPanelPaysCoinsAndReports) {
    scene.load(1);
    gc().LevelPassed();
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(scene.activePanel(), 1);
    EXPECT_EQ(playerPrefz::getCash(), 200);
    EXPECT_EQ(scene.text("Canvas/HUD/Cash"), "200$");
    EXPECT_EQ(playerPrefz::getSession(1), 1);
    EXPECT_EQ(scene.eventCount("Level_Complete"), 1);
    EXPECT_EQ(scene.requestCount("ShowInterstitial:Location2"), 1);
    EXPECT_GE(scene.requestCount("showNativeRect:NONE"), 1);
    EXPECT_FALSE(scene.object("Canvas/HUD/Controls").activeSelf()) << "controls hide behind a panel";
    EXPECT_FALSE(scene.object("GameController/Music").getComponent<engine::AudioSource>()->isPlaying());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "a pass does not slow the world";
    // The world runs at normal speed after a pass, so 1.1 real seconds are enough for the mute
    // that is due after one game second.
    scene.runReal(1.1);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0) << "muted one game second later";

    // With a result already in place, neither call may pay coins, change the panel or report an
    // event.
    gc().LevelPassed();
    gc().LevelFailed(failiures::healthFail);
    EXPECT_EQ(playerPrefz::getCash(), 200);
    EXPECT_EQ(scene.activePanel(), 1);
    EXPECT_EQ(scene.eventCount("Level_Complete") + scene.eventCount("Level_Failed"), 1);
}

TEST_F(LevelControllerTest, TheFirstResultWinsWithinAFrame) {
    scene.load(1);
    // The timer runs out on the next step, then the health fails in the same frame.
    timeController::instance->startTimerLevel(0);
    // The frame lasts 0.02 s, a little longer than the usual sixtieth, which is enough for the
    // timer to take its step and end the level.
    scene.frames(1, 0.02);
    gc().LevelFailed(failiures::healthFail);
    // Both failures raise panel 2, so the panel cannot tell which one won. The empty message, the
    // normal time scale and the watchVideo flag can: a health failure would write its text and
    // slow the world to 0.001.
    EXPECT_EQ(scene.activePanel(), 2);
    EXPECT_EQ(scene.text("Canvas/Panels/2 Fail/Frame/TextFailedMessage"), "") << "not the health message";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "the time-out path keeps normal speed";
    EXPECT_TRUE(gc().watchVideo);
    EXPECT_EQ(scene.eventCount("Level_Failed"), 1);
    EXPECT_EQ(scene.requestCount("ShowInterstitial:Location2"), 1);
}

TEST_F(LevelControllerTest, EachFailureReasonRaisesItsPanel) {
    struct Case {
        failiures reason;
        int panel;
        const char* message;
    };
    // Panel -1 means that the reason raises no panel. An empty message means the fail panel's text
    // must be blank, while a null one means the text is checked on panel 3 instead.
    const Case cases[] = {
        {failiures::timeFail, 2, ""},
        {failiures::healthFail, 2, "Player is dead !"},
        {failiures::drowned, 2, "Player is drowned !"},
        {failiures::score, 2, ""},
        {failiures::text, 3, nullptr},
        {failiures::crashFail, -1, ""},
        {failiures::nothingJustFail, -1, ""},
    };
    // Counts of events and requests survive the reloads, so each round expects this running total
    // rather than 1.
    int failures = 0;
    for (const Case& c : cases) {
        scene.load(1);
        gc().LevelFailed(c.reason);
        ++failures;
        // The name table is indexed by the enumerator's number, which holds only while its rows
        // follow the enumeration from zero without gaps.
        const auto name = engine::EnumNames<failiures>::values[static_cast<int>(c.reason)].second;
        EXPECT_EQ(scene.activePanel(), c.panel) << name;
        if (c.message) {
            EXPECT_EQ(scene.text("Canvas/Panels/2 Fail/Frame/TextFailedMessage"), c.message) << name;
        } else {
            EXPECT_EQ(scene.text("Canvas/Panels/3 FailMessage/Frame/Message"), "Mission failed!");
        }
        // Every reason ends the level the same way, panel or not.
        EXPECT_TRUE(gameController::GamePlayOver) << name;
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.001f) << name;
        EXPECT_EQ(scene.eventCount("Level_Failed"), failures) << name;
        EXPECT_EQ(scene.requestCount("ShowInterstitial:Location2"), failures) << name;
        EXPECT_EQ(playerPrefz::getOpenLevels(), 0) << "a failure opens nothing";
    }
    EXPECT_EQ(scene.log.count(engine::LogLevel::Info, ": failed ("), failures);
}

TEST_F(LevelControllerTest, MusicOffSilencesTheWholeScene) {
    // The flag must be set before the load, because the start sequence uses it: with music on, the
    // listener starts at volume 1 and the source plays.
    statics_::music = false;
    scene.load(1);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0);
    EXPECT_FALSE(scene.object("GameController/Music").getComponent<engine::AudioSource>()->enabled());
    gc().LevelPassed();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0) << "jingles are silent too";
}

TEST_F(LevelControllerTest, TheRatePanelFollowsEveryThirdPassOfTheMode) {
    // Seven passes show the panel at 3 and 6, and also show that it is gone again at 4 and 7.
    for (int pass = 1; pass <= 7; ++pass) {
        scene.load(1);
        gc().LevelPassed();
        EXPECT_EQ(rateShown(), pass % 3 == 0) << "pass " << pass;
    }
    // A count of 2 makes the next pass a third one. The failure must neither show the panel nor
    // use up that count, so the pass after it still finds 2 and shows the panel.
    playerPrefz::setSession(1, 2);
    scene.load(1);
    gc().LevelFailed(failiures::healthFail);
    EXPECT_FALSE(rateShown()) << "never after a failure";
    EXPECT_EQ(playerPrefz::getSession(1), 2);

    scene.load(1);
    gc().LevelPassedFunctionsOnly();
    EXPECT_TRUE(rateShown()) << "the checkpoint levels' pass counts too";
    EXPECT_EQ(scene.activePanel(), -1) << "but raises no panel";
    // The seven passes of the loop paid 200 each, 1400 in all; the eighth added nothing.
    EXPECT_EQ(playerPrefz::getCash(), 7 * 200) << "and pays nothing";
}

TEST_F(LevelControllerTest, AContinueInLevelModeRestartsTheCountAtForty) {
    scene.load(1);
    timeController::instance->startTimerLevel(0);
    scene.frames(1, 0.02);
    ASSERT_TRUE(gameController::GamePlayOver);

    // Ads are enabled just around the request, which leaves its completion callback stored in the
    // ads manager. The test then plays the part of the ad service and calls it by hand.
    scene.ads()._AllEnabled = true;
    gc().watchVideoTime();
    scene.ads()._AllEnabled = false;
    EXPECT_EQ(scene.requestCount("ShowRewardedVideo:Location1"), 1);
    ASSERT_TRUE(scene.ads().tmpOnRewardedComplete);
    // The first argument decides the outcome; the text for a completed video is what allows the
    // level to go on.
    scene.ads().tmpOnRewardedComplete("incentivized_result_complete", "tag");

    EXPECT_FALSE(gameController::GamePlayOver);
    EXPECT_TRUE(scene.hud().watchVideoBool);
    EXPECT_FLOAT_EQ(timeController::time, 40) << "whatever the level's own time (60)";
    EXPECT_TRUE(timeController::instance->running());
    EXPECT_EQ(scene.activePanel(), -1);
    EXPECT_TRUE(scene.object("Canvas/HUD/Controls").activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(scene.eventCount("continue_from_watchVideo"), 1);
    EXPECT_EQ(scene.eventCount("watch_video_to_continue_level_with_extra_time"), 1);
    EXPECT_TRUE(scene.object("GameController/Music").getComponent<engine::AudioSource>()->isPlaying());
    // A pass mutes the listener one game second after the result. Waiting past that moment shows
    // that no such delayed mute reaches a level that has been continued.
    scene.runReal(1.5);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1) << "the continued level is heard";

    // The continued level can end again.
    gc().LevelPassed();
    EXPECT_EQ(scene.activePanel(), 1);
}

TEST_F(LevelControllerTest, OnlyACompletedVideoContinues) {
    scene.load(1);
    gc().LevelFailed_watchVideo();
    scene.ads()._AllEnabled = true;
    gc().watchVideoTime();
    scene.ads()._AllEnabled = false;
    ASSERT_TRUE(scene.ads().tmpOnRewardedComplete);
    // Apart from the way the level failed, only this text differs from the completed case. The
    // level must stay over on the fail panel, with no continue event.
    scene.ads().tmpOnRewardedComplete("incentivized_result_skipped", "tag");
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_TRUE(scene.hud().watchVideoBool) << "the answer still stops the offer's countdown";
    EXPECT_EQ(scene.activePanel(), 2);
    EXPECT_EQ(scene.eventCount("continue_from_watchVideo"), 0);
}

TEST_F(LevelControllerTest, AContinueOutsideLevelModeLeavesTheTimerAlone) {
    statics_::MODE = 3;
    scene.load(1);
    gc().LevelFailed_watchVideo();
    // Calling the resume directly leaves the ads out of the test. The result is cleared as in
    // level mode, but the timer is not restarted at 40.
    gc().resumeFromVideo();
    EXPECT_FALSE(timeController::instance->running());
    EXPECT_FALSE(gameController::GamePlayOver);
}

TEST_F(LevelControllerTest, DelayedResults) {
    scene.load(1);
    gc().delayGameOver(0.3f, std::string("You wrecked your vehicle!"));
    // Fifteen frames are 0.25 s, short of the 0.3 s delay; five more make 0.33 s and take it past.
    // The level must not count as over while the delay runs.
    scene.frames(15);
    EXPECT_FALSE(gameController::GamePlayOver);
    scene.frames(5);
    EXPECT_EQ(scene.activePanel(), 3);
    EXPECT_EQ(scene.text("Canvas/Panels/3 FailMessage/Frame/Message"), "You wrecked your vehicle!");

    // Another result first: the delayed one is ignored.
    scene.load(1);
    // The failure is asked for first but is due at 0.3 s, after the pass at 0.1 s. Order of
    // arrival decides, not order of the calls, and 0.5 s covers both.
    gc().delayGameOver(0.3f, failiures::healthFail);
    gc().LevelPassed(0.1f);
    scene.runReal(0.5);
    EXPECT_EQ(scene.activePanel(), 1);
    EXPECT_EQ(scene.eventCount("Level_Complete"), 1);

    scene.load(1);
    // Given only a delay, the failure takes the path that offers a video, which is why watchVideo
    // is checked. Six frames are 0.1 s, still too early; a further 0.2 s passes the mark.
    gc().LevelFailed(0.2f);
    scene.frames(6);
    EXPECT_FALSE(gameController::GamePlayOver);
    scene.runReal(0.2);
    EXPECT_TRUE(gc().watchVideo);
    EXPECT_EQ(scene.activePanel(), 2);
}

TEST_F(LevelControllerTest, InvokePassReachesTheControllerAndThePlayer) {
    scene.load(1);
    gc().invokePass();
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(scene.activePanel(), 1);
    // The panel shows only that the controller was reached. An empty error count covers the rest
    // of the call.
    EXPECT_EQ(scene.log.count(engine::LogLevel::Error), 0) << scene.log.text();
}

TEST_F(LevelControllerTest, HighScoreOfModeTwoKeepsTheBestRun) {
    statics_::MODE = 2;
    scene.load(1);
    // The run's coins are read from this component when the level ends, so it has to exist before
    // the failure.
    engine::GameObject::create("Designer").addComponent<game::levelDesignerGeneric>().currentCoins = 250;
    gc().LevelFailed_watchVideo();
    EXPECT_EQ(playerPrefz::getHIGHSCORE(2), 250);
    EXPECT_TRUE(scene.log.contains("mode_2_highScore_200"));

    struct Case {
        int coins;
        const char* line;
    };
    // Below 50 coins there is no line, and 50 to 100 give the 50 line. The hundreds begin one coin
    // later, so 101 gives 100 and the 250 above gave 200. At the top, 2998 still gives 2900 but
    // 2999 already gives 3000. Each row sits on one side of such an edge.
    for (const Case c : {Case{49, ""}, Case{50, "mode_2_highScore_50"}, Case{100, "mode_2_highScore_50"},
                         Case{101, "mode_2_highScore_100"}, Case{2998, "mode_2_highScore_2900"},
                         Case{2999, "mode_2_highScore_3000"}}) {
        EXPECT_EQ(gameController::highScoreLine(2, c.coins), c.line) << c.coins;
    }
}

TEST_F(LevelControllerTest, ASecondControllerLeavesTheFirstInPlace) {
    scene.load(1);
    gameController* first = gameController::instance.get();
    engine::GameObject& copy = engine::GameObject::create("Controller 2");
    copy.addComponent<gameController>();
    // The frame gives the second controller time to start and remove its own object, while the
    // static instance keeps pointing at the first.
    scene.frames(1);
    EXPECT_EQ(gameController::instance.get(), first);
    EXPECT_EQ(engine::GameObject::find("Controller 2"), nullptr);
}

} // namespace

namespace {

using game::gameController;
using game::statics_;

class ContinueCollaboratorsTest : public ::testing::Test {
protected:
    spine_test::SpineScene scene;
};

TEST_F(ContinueCollaboratorsTest, AContinueRefuelsAndResumesACheckpointRun) {
    scene.load(1);
    auto& fuel = engine::GameObject::create("Fuel").addComponent<game::fuelHandling>();
    // Both fields start at values the continue has to change: an empty tank becomes 1.0 and the
    // flag is cleared.
    fuel.currentfuel = 0;
    fuel.once = true;
    engine::GameObject::create("Bmx").addComponent<game::uiAdditionalBmx>();
    scene.controller().LevelFailed_watchVideo();
    scene.controller().resumeFromVideo();
    EXPECT_FLOAT_EQ(fuel.currentfuel, 1.0f);
    EXPECT_FALSE(fuel.once);
    EXPECT_EQ(scene.engine().service<engine::DeviceServices>()->vibrations(), 1);
    EXPECT_TRUE(statics_::bmx_continueFromCP);
    // The fuel reference must not be used after this point, because the reload destroys its
    // object. That is why the fuel checks come before these frames.
    scene.frames(2);
    EXPECT_FALSE(game::fuelHandling::instance) << "the checkpoint reward reloaded the scene";
    EXPECT_EQ(game::gameController::instance->currentLevel, 1);
}

TEST_F(ContinueCollaboratorsTest, TheTestScenesKeysReachEveryResultPath) {
    struct Case {
        const char* key;
        int panel;
        float timeScale;
        float seconds;
    };
    // Panel and scale together identify the path. Panel 2 at 0.001 is a direct failure, and panel
    // 2 at normal speed is the path that offers a video. M and T run longer because their results
    // come after a delay; for the others 0.1 s is enough.
    const Case cases[] = {
        {"P", 1, 1, 0.1f},      {"H", 2, 0.001f, 0.1f},  {"L", 2, 0.001f, 0.1f},
        {"G", 2, 0.001f, 0.1f}, {"X", -1, 0.001f, 0.1f}, {"N", -1, 0.001f, 0.1f},
        {"M", 3, 0.001f, 0.5f}, {"Y", 2, 1, 0.1f},       {"T", 2, 1, 1.2f},
    };
    for (const Case& c : cases) {
        scene.load(1);
        scene.object("DebugKeys").getComponent<game::levelResultKeys>()->press(c.key);
        scene.runReal(c.seconds);
        EXPECT_TRUE(gameController::GamePlayOver) << c.key;
        EXPECT_EQ(scene.activePanel(), c.panel) << c.key;
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.timeScale) << c.key;
    }
    EXPECT_EQ(statics_::scene_number_gamePlay, spine_test::SpineScene::SceneNumber);
}

} // namespace

namespace {

class LevelSoundAndCoinsTest : public ::testing::Test {
protected:
    spine_test::SpineScene scene;
};

TEST_F(LevelSoundAndCoinsTest, ASceneCountingCounterHoldsThePassRewardUntilPaid) {
    scene.load(3);
    game::cashHandler& cash = *game::cashHandler::instance;
    // With this flag on, the pass reward goes to the session counter and the stored cash stays at
    // 0 until addAllCash is called.
    cash.sessionCashB = true;
    scene.controller().LevelPassed();
    EXPECT_EQ(cash.thisSessionCash, 300);
    // The session amount is shown bare, whereas the stored cash is displayed with a dollar sign,
    // as in "200$".
    EXPECT_EQ(scene.text("Canvas/HUD/Cash"), "300");
    EXPECT_EQ(game::playerPrefz::getCash(), 0);
    cash.addAllCash();
    EXPECT_EQ(game::playerPrefz::getCash(), 300);
}

TEST_F(LevelSoundAndCoinsTest, MusicDipsForTwoGameSeconds) {
    scene.load(1);
    auto* music = scene.object("GameController/Music").getComponent<engine::AudioSource>();
    scene.controller().soundLow();
    EXPECT_FLOAT_EQ(music->volume(), 0.1f);
    // The time scale is 1 here, so real and game seconds agree: 1.9 s is still inside the dip, and
    // 0.2 s more makes 2.1 s, when the volume is back at 0.4.
    scene.runReal(1.9);
    EXPECT_FLOAT_EQ(music->volume(), 0.1f);
    scene.runReal(0.2);
    EXPECT_FLOAT_EQ(music->volume(), 0.4f);
}

} // namespace
