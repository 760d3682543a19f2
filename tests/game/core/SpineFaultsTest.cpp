// Faults of the level spine met on the road: a declined continue offer reported over and over, an offer
// that never ends after one continue, tampered level numbers and a level without its table row.

#include "tests/game/core/SpineScene.h"

#include "game/ads/RezidaDuvManager.h"
#include "game/core/gameController.h"
#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/core/timeController.h"

#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using game::gameController;
using game::playerPrefz;
using game::statics_;

class SpineFaultsTest : public ::testing::Test {
protected:
    gameController& gc() { return scene.controller(); }
    game::gameUIController& hud() { return scene.hud(); }
    // A video for the continue that the player watches to the end.
    void watchToTheEnd() {
        scene.ads()._AllEnabled = true;
        gc().watchVideoTime();
        scene.ads()._AllEnabled = false;
        ASSERT_TRUE(scene.ads().tmpOnRewardedComplete);
        scene.ads().tmpOnRewardedComplete("incentivized_result_complete", "tag");
    }
    spine_test::SpineScene scene;
};

TEST_F(SpineFaultsTest, DecliningTheContinueOfferEndsItOnce) {
    scene.load(1);
    gc().LevelFailed_watchVideo();
    ASSERT_EQ(scene.eventCount("Level_Failed"), 1);
    hud().Fail_watchVideo_panel();
    scene.runReal(1);
    // "No thanks": the level ends without a continue, and the countdown is over with it.
    hud().panel_after_video();
    EXPECT_EQ(scene.eventCount("Level_Failed"), 2);
    scene.runReal(7);
    EXPECT_EQ(scene.eventCount("Level_Failed"), 2) << "the countdown must not report the failure again";
    EXPECT_EQ(scene.requestCount("ShowInterstitial:Location2"), 2);
    EXPECT_TRUE(gameController::GamePlayOver);
}

TEST_F(SpineFaultsTest, AVideoThatOutlastsTheOfferStillContinues) {
    scene.load(1);
    gc().LevelFailed_watchVideo();
    hud().Fail_watchVideo_panel();
    scene.runReal(1);
    scene.ads()._AllEnabled = true;
    gc().watchVideoTime();
    scene.ads()._AllEnabled = false;
    ASSERT_TRUE(scene.ads().tmpOnRewardedComplete);
    scene.runReal(hud().total_vc_seconds + 3);
    EXPECT_EQ(scene.eventCount("Level_Failed"), 1) << "the offer's countdown ran out while the video played";
    scene.ads().tmpOnRewardedComplete("incentivized_result_complete", "tag");
    EXPECT_FALSE(gameController::GamePlayOver);
}

TEST_F(SpineFaultsTest, AnOfferAfterAContinueStillTimesOut) {
    scene.load(1);
    gc().LevelFailed_watchVideo();
    hud().Fail_watchVideo_panel();
    watchToTheEnd();
    ASSERT_FALSE(gameController::GamePlayOver);
    scene.runReal(7);
    ASSERT_EQ(scene.eventCount("Level_Failed"), 1) << "the answered offer ended quietly";

    // The continued level fails again; this offer gets no answer and ends the level when it runs out.
    gc().LevelFailed_watchVideo();
    ASSERT_EQ(scene.eventCount("Level_Failed"), 2);
    hud().Fail_watchVideo_panel();
    EXPECT_FALSE(hud().watchVideoBool);
    scene.runReal(7);
    EXPECT_EQ(scene.eventCount("Level_Failed"), 3);
    EXPECT_TRUE(gameController::GamePlayOver);
}

TEST_F(SpineFaultsTest, LevelRewardsStayInRangeForAnyLevelNumber) {
    struct Case {
        int level;
        int reward;
    };
    const Case cases[] = {{1, 200},
                          {10, 650},
                          {42949669, 2147483600},
                          {42949670, std::numeric_limits<int>::max()},
                          {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}};
    for (const Case& c : cases) {
        EXPECT_EQ(gameController::levelReward(c.level), c.reward) << c.level;
    }
}

TEST_F(SpineFaultsTest, PassingATamperedLastLevelKeepsEveryLevelOpen) {
    playerPrefz::setOpenLevels(3);
    scene.load(std::numeric_limits<int>::max());
    ASSERT_EQ(gc().currentLevel, std::numeric_limits<int>::max());
    gc().LevelPassed();
    EXPECT_EQ(playerPrefz::getOpenLevels(), std::numeric_limits<int>::max()) << "not wrapped to a negative count";
    EXPECT_GT(playerPrefz::getCash(), 0);
}

TEST_F(SpineFaultsTest, ALevelWithoutItsTableRowStillOffersTheConfirmButton) {
    statics_::MODE = 1;
    scene.load(7); // the test scene's table has three levels
    EXPECT_TRUE(scene.log.contains("has no level 7")) << scene.log.text();
    EXPECT_EQ(statics_::levelObjective, "Level 7");
    scene.frames(5 * 60);
    EXPECT_TRUE(scene.object("Canvas/ObjectivePanel").activeInHierarchy());
    EXPECT_TRUE(scene.object("Canvas/ObjectivePanel/Frame/OK").activeSelf()) << "the player can start the level";
    EXPECT_EQ(scene.text("Canvas/ObjectivePanel/Frame/Objective"), "Level 7");
}

TEST_F(SpineFaultsTest, ARewardForAControllerThatIsGoneIsDropped) {
    scene.load(1);
    gc().LevelFailed_watchVideo();
    scene.ads()._AllEnabled = true;
    gc().watchVideoTime();
    scene.ads()._AllEnabled = false;
    ASSERT_TRUE(scene.ads().tmpOnRewardedComplete);
    // The player leaves the level while the video plays; the reward arrives in the next scene's level.
    scene.reload();
    scene.frames(2);
    ASSERT_TRUE(gameController::instance);
    gameController::instance->LevelFailed_watchVideo();
    const int continues = scene.eventCount("continue_from_watchVideo");
    scene.ads().tmpOnRewardedComplete("incentivized_result_complete", "tag");
    EXPECT_EQ(scene.eventCount("continue_from_watchVideo"), continues) << "the new level was not continued";
    EXPECT_TRUE(gameController::GamePlayOver);
}

} // namespace
