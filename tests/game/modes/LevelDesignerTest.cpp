// The destruction and pickup modes' level table: its timer, its counters, and the pass rule (counts
// only grow, a pass is requested once every target is met, the level controller keeps the first).
#include "tests/game/core/SpineScene.h"

#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/core/timeController.h"
#include "game/modes/levelDesignerGeneric.h"

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::GameObject;
using game::levelDesignerGeneric;
using game::statics_;

GameObject& child(GameObject& parent, const std::string& name) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    return go;
}

// A HUD counter: an object whose first child carries the text.
GameObject& counter(const std::string& name, GameObject* parent = nullptr) {
    // Without a parent the counter is a root object, as the coin and diamond counters are. With
    // one it becomes the next numbered slot under it.
    GameObject& go = parent ? child(*parent, name) : GameObject::create(name);
    child(go, "Text").addComponent<engine::Text>();
    return go;
}

std::string textOf(GameObject& ui) {
    return ui.transform().child(0)->gameObject().getComponent<engine::Text>()->text();
}

// The targets are given in the order cars, buses, trucks, robots, enemy vehicles, the same order
// as the counter slots.
game::ld_data level(bool timed, int seconds, game::flashThings targets) {
    game::ld_data ld;
    ld.useTime = timed;
    ld.time = seconds;
    ld.cAttr = targets;
    return ld;
}

// Tests call open, report destructions through functionCurrentGame and step frames, then read the
// counters by slot and the outcome from the game controller and the logged events.
class LevelDesignerTest : public ::testing::Test {
protected:
    // The spine's test scene at `lvl` in `mode`, with a designer whose three levels rise in targets.
    levelDesignerGeneric& open(int lvl, int mode = 1) {
        // Levels count from 1, so level 2 plays the second entry of the table: 60 s, one car and
        // two enemy vehicles.
        scene.load(lvl);
        statics_::MODE = mode;
        GameObject& go = GameObject::create("Designer");
        auto& d = go.addComponent<levelDesignerGeneric>();
        d.levelData = {level(true, 90, {1, 0, 0, 0, 0}), level(true, 60, {1, 0, 0, 0, 2}),
                       level(false, 0, {0, 0, 0, 0, 0})};
        d.increaseExtraTime = 10;
        GameObject& scores = GameObject::create("Scores");
        // The order matters: destruction kind 1 shows in slot 0 and kind 5 in slot 4. The counters
        // start hidden, so any that is visible later was switched on by the designer.
        for (const char* kind : {"Cars", "Buses", "Trucks", "Robots", "Enemies"}) {
            counter(kind, &scores).setActive(false);
        }
        d.sp_scores = &scores;
        scores_ = &scores;
        // The designer picks its level and writes the first texts in this frame, so its table and
        // counters have to be in place before it.
        scene.frames(1);
        return d;
    }
    GameObject& slot(int k) { return scores_->transform().child(k)->gameObject(); }
    int opened() const { return game::playerPrefz::getOpenLevels(); }

    spine_test::SpineScene scene;
    GameObject* scores_ = nullptr;
};

TEST_F(LevelDesignerTest, TheLastNeededDestructionPassesOnceAndLaterOnesAreIgnored) {
    levelDesignerGeneric& d = open(2);
    EXPECT_TRUE(scene.log.contains("levNo:  2"));
    EXPECT_NEAR(game::timeController::time, 70, 0.1) << "60 s level + 10 s extra";
    // Only the kinds the level asks for are shown, each as destroyed/target.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(slot(k).activeSelf(), k == 0 || k == 4) << k;
    }
    EXPECT_EQ(textOf(slot(4)), "0/2");
    // Passing level 2 opens level 3, but a player who already had more open keeps them, hence the
    // max in the checks below.
    const int before = opened();

    d.functionCurrentGame(5);
    d.functionCurrentGame(1);
    // Two seconds, longer than the 1.1 s a pass takes to arrive, so a pass requested too early
    // would show up here.
    scene.frames(120);
    EXPECT_FALSE(game::gameController::GamePlayOver) << "one enemy vehicle of two";
    EXPECT_EQ(textOf(slot(0)), "1/1");
    EXPECT_EQ(textOf(slot(4)), "1/2");

    d.functionCurrentGame(5);
    scene.frames(30);
    EXPECT_FALSE(game::gameController::GamePlayOver) << "the pass comes 1.1 s later";
    // Together with the 30 frames before, this makes 1.5 s since the last destruction, past the
    // 1.1 s delay.
    scene.frames(60);
    EXPECT_TRUE(game::gameController::GamePlayOver);
    EXPECT_EQ(opened(), std::max(before, 3));
    EXPECT_EQ(scene.eventCount("Level_Complete"), 1);

    // Counts keep growing, each destruction asks again, and nothing more happens.
    d.functionCurrentGame(5);
    d.functionCurrentGame(5);
    scene.frames(120);
    // Two enemy vehicles before the pass and two after it: counting does not stop at the target or
    // at the end of the game.
    EXPECT_EQ(d.currentCATTR.enemyVehicles, 4);
    EXPECT_EQ(textOf(slot(4)), "4/2");
    EXPECT_EQ(scene.eventCount("Level_Complete"), 1);
    EXPECT_EQ(opened(), std::max(before, 3));
}

TEST_F(LevelDesignerTest, OutsideModeOneNothingIsTimedAndNothingPasses) {
    // Set to 0 so that a reading near 70, the level's 60 plus 10 extra, could only come from the
    // designer.
    game::timeController::time = 0;
    levelDesignerGeneric& d = open(2, 2);
    EXPECT_GT(std::abs(game::timeController::time - 70), 1);
    EXPECT_FALSE(slot(4).activeSelf());
    EXPECT_EQ(textOf(slot(4)), "") << "no destruction texts at start";
    for (int i = 0; i < 3; ++i) {
        d.functionCurrentGame(5);
        d.functionCurrentGame(1);
    }
    scene.frames(120);
    EXPECT_FALSE(game::gameController::GamePlayOver);
    EXPECT_EQ(d.currentCATTR.enemyVehicles, 3);
    // The target shows as 0 although the table asks for 2, because outside mode 1 the level's
    // targets are not taken over.
    EXPECT_EQ(textOf(slot(4)), "3/0") << "counts and texts still change";
}

TEST_F(LevelDesignerTest, ALevelWithNoTargetsPassesAtTheFirstDestructionAndUnknownKindsCountNothing) {
    levelDesignerGeneric& d = open(3);
    // Neither 7 nor 0 is one of the kinds 1 to 5, so no counter grows. The pass rule is still
    // checked after each call, and 0 of 0 meets it.
    d.functionCurrentGame(7);
    d.functionCurrentGame(0);
    EXPECT_EQ(d.currentCATTR.cars + d.currentCATTR.buses + d.currentCATTR.trucks + d.currentCATTR.robots +
                  d.currentCATTR.enemyVehicles,
              0);
    scene.frames(90);
    EXPECT_TRUE(game::gameController::GamePlayOver) << "all five targets are 0, so any destruction meets them";
}

TEST_F(LevelDesignerTest, ASecondDesignerLeavesTheFirstInPlace) {
    levelDesignerGeneric& d = open(1);
    auto& other = GameObject::create("Designer 2").addComponent<levelDesignerGeneric>();
    EXPECT_TRUE(scene.log.contains("other G.O too!"));
    // The first designer stays the shared instance. The second only logs that another one exists.
    EXPECT_EQ(levelDesignerGeneric::instance.get(), &d);
    (void)other;
}

TEST_F(LevelDesignerTest, CoinAndDiamondCountersShowCountAndTarget) {
    levelDesignerGeneric& d = open(1);
    GameObject& coins = counter("Coins");
    GameObject& diamonds = counter("Diamonds");
    GameObject& time = GameObject::create("Time");
    d.CoinsUI = &coins;
    d.DiamondsUI = &diamonds;
    d.TimeUI = &time;
    d.setPC(0, 10);
    EXPECT_EQ(textOf(coins), "0/10");
    d.increaseCoins();
    // Both coin calls add to the same count, so three calls in a row make 3.
    d.increaseCoins2();
    d.increaseCoins();
    EXPECT_EQ(textOf(coins), "3/10");
    // This form writes the count alone and drops the target from the text. increaseDiamonds2 below
    // does the same for diamonds.
    d.setPC2(d.currentCoins);
    EXPECT_EQ(textOf(coins), "3");
    d.setDiamond(0, 2);
    d.increaseDiamonds();
    EXPECT_EQ(textOf(diamonds), "1/2");
    d.increaseDiamonds2();
    EXPECT_EQ(textOf(diamonds), "2");
    // Hidden first, so that finding it visible afterwards proves that additional1 switched it on.
    time.setActive(false);
    d.additional1();
    EXPECT_FALSE(coins.activeSelf());
    EXPECT_FALSE(diamonds.activeSelf());
    EXPECT_TRUE(time.activeSelf()) << "level 1 is timed";
}

} // namespace
