// The level countdown: physics-step counting, the 0.1 s threshold, added time and the singleton rule.

#include "tests/game/core/SpineScene.h"

#include "game/core/gameController.h"
#include "game/core/timeController.h"

#include "engine/core/Time.h"

#include <gtest/gtest.h>

namespace {

using game::gameController;
using game::timeController;

// Loading level 1 and running one frame in SetUp gives the tests a scene whose timer has already
// started, so timer() can dereference the singleton. The time, the game-over flag and the timer
// instance are static.
class LevelTimerTest : public ::testing::Test {
protected:
    void SetUp() override { scene.load(1); }
    timeController& timer() { return *timeController::instance; }
    bool timerShown() { return scene.object("Canvas/HUD/TimerUI").activeSelf(); }
    spine_test::SpineScene scene;
};

TEST_F(LevelTimerTest, LevelStartLoadsTheLevelsTimeWithoutRunningIt) {
    EXPECT_FLOAT_EQ(timeController::time, 60);
    EXPECT_FALSE(timer().running());
    EXPECT_FALSE(timerShown());
    // Sixty default frames are one second of game time, so a count that was running would show
    // about 59 here.
    scene.frames(60);
    EXPECT_FLOAT_EQ(timeController::time, 60);
}

TEST_F(LevelTimerTest, CountsInStepsAndFailsBelowATenthWithTheDisplayAtZero) {
    timer().startTimerLevel(30);
    EXPECT_TRUE(timerShown());
    // One fixed step of 0.02 s: 29.98 shows as 29.
    scene.engine().step(0.02);
    EXPECT_EQ(timeController::timeI, 29);
    EXPECT_EQ(scene.text("Canvas/HUD/TimerUI/Seconds"), "29");

    // The fail comes on the step that takes the time below 0.1 s, about 5 steps before 0.
    float before = timeController::time;
    int steps = 0;
    // The cap of 2000 steps is 40 s of game time, more than the 30 s level, so a timer that never
    // fails ends the loop and stops at the ASSERT below.
    while (!gameController::GamePlayOver && steps < 2000) {
        before = timeController::time;
        scene.frames(1, 0.02);
        ++steps;
    }
    ASSERT_TRUE(gameController::GamePlayOver);
    // The last time before the failing step lies between 0.1 and 0.12, one step of 0.02 above the
    // threshold; the extra 0.0001 on each side absorbs float rounding.
    EXPECT_GE(before, 0.0999f);
    EXPECT_LT(before, 0.1201f);
    // From 29.98 it takes 1494 steps of 0.02 to reach 0.1 and one more to fall below it, hence
    // 1495. The tolerance of 2 covers accumulated rounding.
    EXPECT_NEAR(steps, 1495, 2);
    EXPECT_FLOAT_EQ(timeController::time, 0);
    EXPECT_EQ(timeController::timeI, 0);
    EXPECT_FALSE(timer().running());
    EXPECT_FALSE(timerShown());
    // The continue-offer fail path: fail panel, world at normal speed.
    EXPECT_EQ(scene.activePanel(), 2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(scene.eventCount("Level_Failed"), 1);
}

TEST_F(LevelTimerTest, AddedTimeExtendsARunningCountAndOnlyStoresWhileStopped) {
    timer().startTimerLevel(1);
    timer().addTime(10);
    scene.frames(100, 0.02);
    // 1 + 10 seconds less 100 steps of 0.02 leaves 9. Without the added time the level would have
    // failed after about one second.
    EXPECT_NEAR(timeController::time, 9, 0.03);
    EXPECT_FALSE(gameController::GamePlayOver);

    timer().pause();
    // Time added during a pause is stored at once, 9 + 5 = 14, and the next 100 frames take
    // nothing from it.
    timer().addTime(5);
    scene.frames(100, 0.02);
    EXPECT_NEAR(timeController::time, 14, 0.03) << "a paused count does not move";
    timer().resume();
    scene.frames(50, 0.02);
    EXPECT_NEAR(timeController::time, 13, 0.03);
}

TEST_F(LevelTimerTest, ScaledTimeSlowsTheCount) {
    timer().startTimerLevel(10);
    engine::Time::setTimeScale(0.001f);
    // Five real seconds at scale 0.001 are 0.005 game seconds, less than one fixed step of 0.02.
    scene.runReal(5);
    EXPECT_NEAR(timeController::time, 10, 0.03) << "at most one fixed step in 5 real seconds";
}

TEST_F(LevelTimerTest, ATimeOutAfterAResultOnlyClosesTheDisplay) {
    scene.controller().LevelPassed();
    // Zero is already below the threshold, so the count runs out at its first step, after the win
    // has been recorded.
    timer().startTimerLevel(0);
    scene.frames(2, 0.02);
    EXPECT_FALSE(timerShown());
    EXPECT_EQ(scene.activePanel(), 1) << "the win panel stays";
    EXPECT_EQ(scene.eventCount("Level_Failed"), 0);
}

TEST_F(LevelTimerTest, ASecondTimerDestroysItselfAndLeavesTheFirst) {
    timeController* first = timeController::instance.get();
    engine::GameObject& copy = engine::GameObject::create("Timer 2");
    copy.addComponent<timeController>();
    // The copy removes itself within this frame; the lookup by name then finds nothing.
    scene.frames(1);
    EXPECT_EQ(timeController::instance.get(), first);
    EXPECT_EQ(engine::GameObject::find("Timer 2"), nullptr);
}

} // namespace
