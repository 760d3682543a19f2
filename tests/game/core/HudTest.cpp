// The HUD: the objective typewriter, pause and resume, the leave buttons with their placeholders, the
// continue offer's real-time countdown and the panel switch.

#include "tests/game/core/SpineScene.h"

#include "game/core/gameController.h"
#include "game/core/gameUIController.h"
#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::failiures;
using game::gameController;
using game::gameUIController;
using game::playerPrefz;
using game::statics_;

// Drives the HUD inside a loaded test scene by calling the methods its buttons would call, then
// letting frames pass. Effects are read from object visibility, texts, the time scale, the active
// panel and the scene's counts of ad requests and analytics events. Several tests first end the
// level through the controller, because the HUD behaves differently once there is a result. Mode,
// gameplay flags and time scale are static state shared by the HUD and the controller, so the
// order of setting, loading and calling matters.
class HudTest : public ::testing::Test {
protected:
    gameUIController& hud() { return scene.hud(); }
    bool shown(const std::string& path) { return scene.object(path).activeSelf(); }
    spine_test::SpineScene scene;
};

TEST_F(HudTest, LevelModeOpensWithTheObjectivePanelAndTheConfirmStartsPlay) {
    scene.load(1);
    EXPECT_FALSE(shown("Canvas/HUD/Controls"));
    scene.frames(2);
    EXPECT_TRUE(shown("Canvas/ObjectivePanel"));
    EXPECT_FALSE(shown("Canvas/Loading"));
    EXPECT_FALSE(shown("Canvas/HUD/Controls"));
    // The level's objective is typed out (1.5 s, then 0.03 s per character), then the confirm shows.
    scene.runReal(3.3);
    EXPECT_EQ(scene.text("Canvas/ObjectivePanel/Frame/Objective"),
              "Reach the green flag before the time runs out.");
    EXPECT_TRUE(shown("Canvas/ObjectivePanel/Frame/OK"));

    hud().OK_gameplayStart();
    EXPECT_FALSE(shown("Canvas/ObjectivePanel"));
    EXPECT_TRUE(shown("Canvas/HUD/Controls"));
    EXPECT_TRUE(statics_::GAMEPLAY_STARTED);
    EXPECT_EQ(scene.object("Canvas/HUD/Minimap").getComponent<engine::RectTransform>()->anchoredPosition(),
              engine::Vector2(30, -11.4f));
    // The value -1 stands for no panel being shown.
    EXPECT_EQ(scene.activePanel(), -1);
}

TEST_F(HudTest, OtherModesStartWithoutTheObjectivePanel) {
    // The mode must be set before the load, since it decides how the scene opens.
    statics_::MODE = 2;
    scene.load(1);
    scene.frames(3);
    EXPECT_FALSE(shown("Canvas/ObjectivePanel"));
    EXPECT_FALSE(shown("Canvas/Loading"));
    EXPECT_TRUE(shown("Canvas/HUD/Controls"));
}

TEST_F(HudTest, ATwoCharacterObjectiveTypesOneCharacterPerWait) {
    scene.load(1);
    // Both objects are hidden first, so finding them shown later proves that the typing itself
    // turned them on.
    scene.object("Canvas/ObjectivePanel/Frame/Objective").setActive(false);
    scene.object("Canvas/ObjectivePanel/Frame/OK").setActive(false);
    // One second per character, instead of the usual 0.03, spreads the steps far enough apart for
    // samples taken every 0.1 s.
    hud().speedTyping = 1.0f;
    hud().setObjectiveText("ab");
    // Sample every 0.1 s (6 frames) for 4 s: (text, confirm shown).
    std::vector<std::string> texts;
    std::vector<bool> confirm;
    for (int i = 0; i < 40; ++i) {
        scene.frames(6);
        texts.push_back(scene.text("Canvas/ObjectivePanel/Frame/Objective"));
        confirm.push_back(shown("Canvas/ObjectivePanel/Frame/OK"));
    }
    // Sample i is at (i + 1) / 10 s.
    EXPECT_EQ(texts[13], "") << "1.4 s";
    EXPECT_EQ(texts[15], "a") << "1.6 s";
    EXPECT_EQ(texts[23], "a") << "2.4 s";
    EXPECT_EQ(texts[25], "ab") << "2.6 s";
    EXPECT_FALSE(confirm[33]) << "3.4 s";
    EXPECT_TRUE(confirm[35]) << "3.6 s: one more wait after the last character";
    EXPECT_TRUE(shown("Canvas/ObjectivePanel/Frame/Objective")) << "panelTYP shows when typing begins";
}

TEST_F(HudTest, WithoutTypingTheObjectiveIsSetAtOnce) {
    scene.load(1);
    hud().typing = false;
    // No frame runs between this call and the check, so the text has to be set inside the call.
    hud().setObjectiveText("Sniff out the bag");
    EXPECT_EQ(scene.text("Canvas/ObjectivePanel/Frame/Objective"), "Sniff out the bag");
}

TEST_F(HudTest, PauseAndResume) {
    scene.load(1);
    hud().OK_gameplayStart();
    hud().pauseButton();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0001f);
    EXPECT_EQ(scene.activePanel(), 0);
    EXPECT_FALSE(shown("Canvas/HUD/Controls"));
    EXPECT_TRUE(shown("Canvas/PauseMenuThings"));
    EXPECT_EQ(scene.requestCount("ShowInterstitial:PauseBtn"), 1);

    hud().resumeButton();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(scene.activePanel(), -1);
    EXPECT_TRUE(shown("Canvas/HUD/Controls"));
    EXPECT_FALSE(shown("Canvas/PauseMenuThings"));

    scene.controller().LevelFailed(failiures::healthFail);
    // A pause that got through would show panel 0, set the scale to 0.0001 and add a second
    // PauseBtn request. The checks below expect the failure's own panel 2 and 0.001, with the
    // count still at 1.
    hud().pauseButton();
    EXPECT_EQ(scene.activePanel(), 2) << "no pause once the level has a result";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.001f);
    EXPECT_EQ(scene.requestCount("ShowInterstitial:PauseBtn"), 1);
    hud().showObjectiveQues();
    EXPECT_FALSE(shown("Canvas/ObjectivePanel")) << "nor the objective";
}

TEST_F(HudTest, ReopeningTheObjectiveSlowsTheWorld) {
    scene.load(1);
    hud().OK_gameplayStart();
    hud().showObjectiveQues();
    EXPECT_TRUE(shown("Canvas/ObjectivePanel"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.001f);
    EXPECT_EQ(scene.activePanel(), 0);
}

TEST_F(HudTest, LeaveButtonsRequestTheirPlaceholdersAndLoadTheirScenes) {
    scene.load(1);
    hud().restartButton();
    EXPECT_EQ(scene.requestCount("ShowInterstitial:RetryBtn"), 1);
    EXPECT_GE(scene.requestCount("showBanner:NONE"), 1);
    EXPECT_TRUE(shown("Canvas/Loading"));
    // The button only asks for the load; the scene changes in the frames that follow.
    scene.frames(2);
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), spine_test::SpineScene::SceneNumber)
        << "the test scene stands in for the gameplay scene";
    EXPECT_EQ(playerPrefz::getCurrentLevel(1), 1);

    hud().mainMenuButton();
    EXPECT_EQ(scene.requestCount("ShowInterstitial:HomeBtn"), 1);
    scene.frames(2);
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), statics_::scene_number_mainMenu);
}

TEST_F(HudTest, NextLevelStopsAtTheLastLevel) {
    struct Case {
        int level, expected;
    };
    for (const Case c : {Case{1, 2}, Case{9, 10}, Case{10, 10}}) {
        scene.load(c.level);
        // Requests add up over the loop's loads, so each round compares with the count taken just
        // before the button.
        const int before = scene.requestCount("ShowInterstitial:LvlSelectNext");
        hud().nextLevelButton();
        EXPECT_EQ(playerPrefz::getCurrentLevel(1), c.expected) << "level " << c.level;
        EXPECT_EQ(scene.requestCount("ShowInterstitial:LvlSelectNext"), before + 1);
        scene.frames(2);
        // The button stores the level, and the reloaded controller picks it up from there. Level
        // 10 is the last, so it loads again.
        EXPECT_EQ(scene.controller().currentLevel, c.expected);
    }
}

TEST_F(HudTest, TheContinueOfferCountsRealSecondsAndThenFailsAgain) {
    scene.load(1);
    scene.controller().LevelFailed(failiures::healthFail);
    scene.frames(1);
    // The slowed world is what gives this test its point: six real seconds are only 0.006 game
    // seconds here, so a countdown on game time would hardly move.
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.001f);
    ASSERT_EQ(scene.eventCount("Level_Failed"), 1);

    hud().Fail_watchVideo_panel();
    EXPECT_EQ(scene.activePanel(), 4);
    std::vector<std::string> shownNumbers;
    int endedAtFrame = -1;
    // The limit of 420 frames, seven seconds at 60 a second, makes a countdown that never ends
    // fail the checks below instead of looping for ever.
    for (int frame = 0; frame < 7 * 60 && endedAtFrame < 0; ++frame) {
        const std::string n = scene.text("Canvas/Panels/4 ContinueOffer/Frame/Countdown");
        // The text is read before the frame advances, so the opening "5" is caught, and it is
        // stored only when it changes.
        if (shownNumbers.empty() || shownNumbers.back() != n) {
            shownNumbers.push_back(n);
        }
        scene.frames(1);
        // The first event came from the failure above; the second one marks the end of the offer.
        if (scene.eventCount("Level_Failed") == 2) {
            endedAtFrame = frame + 1;
        }
    }
    EXPECT_EQ(shownNumbers, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_NEAR(endedAtFrame / 60.0, 6.0, 0.05) << "six real seconds at time scale 0.001";
    // The end of the offer runs the whole failure again, interstitial included, although the level
    // was already over.
    EXPECT_EQ(scene.requestCount("ShowInterstitial:Location2"), 2);
    EXPECT_EQ(scene.activePanel(), 2);
    EXPECT_TRUE(gameController::GamePlayOver);
}

TEST_F(HudTest, AnAnsweredVideoStopsTheOffer) {
    scene.load(1);
    scene.controller().LevelFailed_watchVideo();
    hud().Fail_watchVideo_panel();
    scene.runReal(2);
    hud().watchVideoBool = true;
    // With the two seconds before it, this makes seven, past the six at which the offer would have
    // failed the level again. The flag stops the count but does not close panel 4.
    scene.runReal(5);
    EXPECT_EQ(scene.eventCount("Level_Failed"), 1);
    EXPECT_EQ(scene.activePanel(), 4);
}

TEST_F(HudTest, PanelSwitchShowsExactlyOneOrNone) {
    scene.load(1);
    engine::Transform& panels = scene.object("Canvas/Panels").transform();
    for (int i = 0; i < panels.childCount(); ++i) {
        // Every panel is on at the start, so the switch has to hide the others and not merely show
        // one.
        panels.child(i)->gameObject().setActive(true);
    }
    hud().hideShowPanels(10);
    EXPECT_EQ(scene.activePanel(), 10);
    // An index that matches no panel hides them all.
    hud().hideShowPanels(100);
    EXPECT_EQ(scene.activePanel(), -1);
}

TEST_F(HudTest, TheHealthMessageNeedsNoMessageObject) {
    scene.load(1);
    engine::destroy(scene.object("Canvas/Panels/2 Fail/Frame/TextFailedMessage"));
    // The frame lets the destruction take effect before the message is needed.
    scene.frames(1);
    hud().healthFail();
    EXPECT_EQ(scene.activePanel(), 2);
}

TEST_F(HudTest, CutsceneAndSmallControls) {
    scene.load(1);
    hud().startingCutsceneClose();
    EXPECT_TRUE(statics_::startCutscene1);
    // This is a tenth of the pause's 0.0001, so the two states can be told apart by scale.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.00001f);
    EXPECT_TRUE(shown("Canvas/ObjectivePanel"));
    EXPECT_FALSE(shown("Canvas/HUD/Controls"));

    hud().autoFireF2(true);
    EXPECT_TRUE(statics_::AUTO_FIRE);
    hud().controls_UI_active(5, true); // no such entry: skipped
    scene.frames(1);
    EXPECT_EQ(scene.text("Canvas/HUD/TimerUI/Seconds"), "100") << "the display follows timeI";
}

} // namespace
