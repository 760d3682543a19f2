// Level cutscenes, the scripted cutscene's timing and the dialogue bar of the mission effects.

#include "tests/game/missions/MissionWorld.h"

#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/core/timeController.h"
#include "game/missions/cutsceneController.h"
#include "game/missions/cutscene_1.h"
#include "game/missions/moduleAfterEffects.h"

#include "engine/core/Transform.h"

#include <gtest/gtest.h>

namespace {

using mission_test::MissionWorld;

// Drives the level cutscenes, the scripted cutscene and the dialogue bar through time in worlds
// built by hand, one per test or case. Level cutscenes are shots below a level's object: the
// controller picks the level, moves the camera to the shot's pose, holds the timer and calls back
// at the end. The scripted cutscene instead runs a list of timed transitions and then raises an
// event. The current level and the started flag are shared through statics, so a test sets them
// before the code that depends on them runs.
TEST(Cutscenes, ALevelsCutscenesPlayOnceEachWithTheTimerPaused) {
    MissionWorld w;
    game::playerPrefz::setCurrentLevel(1, 2);
    engine::GameObject& timerGo = w.point("Timer", {});
    auto& timer = timerGo.addComponent<game::timeController>();
    timer.startTimerLevel(60);
    engine::GameObject& cam = w.point("CutCam", {});
    engine::GameObject& levels = w.point("Levels", {});
    // Level1 has no shots and comes first, so that Level2 is the second child, in line with the
    // current level 2.
    w.point("Level1", {}).transform().setParent(&levels.transform());
    engine::GameObject& level2 = w.point("Level2", {});
    level2.transform().setParent(&levels.transform());
    std::vector<engine::GameObject*> shots;
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& shot = w.point("Shot" + std::to_string(i), {});
        shot.transform().setParent(&level2.transform());
        // The poses lie at (0, 5, 0) and (10, 5, 0). Height 5 makes even the first one differ from
        // the camera's start at the origin.
        engine::GameObject& pose = w.point("Pose", {float(i) * 10, 5, 0});
        pose.transform().setParent(&shot.transform());
        shot.setActive(false);
        shots.push_back(&shot);
    }
    engine::GameObject& host = w.point("Cutscenes", {});
    // The controller must wake with its references set: on activation it hides the camera and
    // takes over the current level, both checked before any frame has run.
    host.setActive(false);
    auto& cs = host.addComponent<game::cutsceneController>();
    cs.cam = engine::Ref<engine::GameObject>(&cam);
    cs.levelsObjects = engine::Ref<engine::Transform>(&levels.transform());
    host.setActive(true);
    EXPECT_FALSE(cam.activeSelf());
    EXPECT_EQ(cs.clevel, 2);

    int done = 0;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(cs.cutsceneAvailable());
        cs.playCutscene([&] { ++done; });
        EXPECT_TRUE(shots[static_cast<std::size_t>(i)]->activeSelf());
        EXPECT_EQ(cam.transform().position(), engine::Vector3(float(i) * 10, 5, 0));
        w.frames(2);
        EXPECT_TRUE(cam.activeSelf());
        // The time is sampled two frames into the shot and compared 140 frames later, 4.7 s after
        // the start.
        const float held = game::timeController::time;
        w.frames(140);
        EXPECT_FLOAT_EQ(game::timeController::time, held) << "no countdown during a cutscene";
        // This brings the total to 154 frames, or 5.1 s, by which the shot must have ended, called
        // back once, hidden its objects and let the timer go on.
        w.frames(12);
        EXPECT_EQ(done, i + 1);
        EXPECT_FALSE(cam.activeSelf());
        EXPECT_FALSE(shots[static_cast<std::size_t>(i)]->activeSelf());
        EXPECT_TRUE(timer.running());
    }
    EXPECT_FALSE(cs.cutsceneAvailable());
}

TEST(Cutscenes, AnUntimedLevelsCutsceneDoesNotStartACountdown) {
    MissionWorld w;
    // startTimerLevel is not called here, so the timer is idle before the cutscene and has to be
    // idle after it too.
    auto& timer = w.point("Timer", {}).addComponent<game::timeController>();
    engine::GameObject& levels = w.point("Levels", {});
    engine::GameObject& level1 = w.point("Level1", {});
    level1.transform().setParent(&levels.transform());
    w.point("Shot", {}).transform().setParent(&level1.transform());
    auto& cs = w.point("Cutscenes", {}).addComponent<game::cutsceneController>();
    cs.levelsObjects = engine::Ref<engine::Transform>(&levels.transform());
    cs.playCutscene([] {});
    // 170 frames are 5.7 s, longer than the 5.1 s in which a shot finishes in the test above, so
    // the end of the cutscene is covered.
    w.frames(170);
    EXPECT_FALSE(timer.running());
}

TEST(Cutscenes, ScriptedTransitionsStartInTurnAndTheEventFollowsThreeSecondsAfterTheLast) {
    struct Case {
        std::vector<float> times;
        double secondStart; // -1: only one transition
        double event;
    };
    // The event comes three seconds after the last start, whatever that transition's own length: 0
    // + 3 = 3 for one transition, 5 + 3 = 8 for two. The second starts at its own time of 5, not
    // at the first one's 2.
    const Case cases[] = {{{2}, -1, 3.0}, {{2, 5}, 5.0, 8.0}};
    for (const Case& c : cases) {
        MissionWorld w;
        engine::GameObject& cam0 = w.point("Cam0", {});
        engine::GameObject& cam1 = w.point("Cam1", {});
        engine::GameObject& snow = w.point("Snow", {});
        snow.setActive(false);
        engine::GameObject& host = w.point("Cutscene", {});
        host.setActive(false);
        auto& cut = host.addComponent<game::cutscene_1>();
        cut.cams = {engine::Ref<engine::GameObject>(&cam0), engine::Ref<engine::GameObject>(&cam1)};
        cut.exa_snow = engine::Ref<engine::GameObject>(&snow);
        std::vector<engine::GameObject*> movers;
        for (float t : c.times) {
            engine::GameObject& m = w.point("Mover", {});
            game::cutscene_1::transition tr;
            tr.go = engine::Ref<engine::GameObject>(&m);
            // Here rot moves the object rather than turning it: the loop below sees the start of a
            // transition by the mover's z rising above 0.
            tr.rot = {0, 0, 10};
            tr.time = t;
            tr.eType = "linear";
            cut.transes.push_back(tr);
            movers.push_back(&m);
        }
        double eventAt = -1;
        double t = 0;
        // The listener runs inside frames(), before t is advanced, so it records a time up to one
        // step of 0.01 early; the tolerance of 0.05 absorbs that.
        cut.afterCutscene.addListener([&] { eventAt = t; });
        host.setActive(true);
        double secondAt = -1;
        // The 12 s limit ends the loop if the event never comes. eventAt then stays -1 and the
        // comparison below fails instead of the test hanging.
        while (t < 12 && eventAt < 0) {
            w.frames(1, 0.01);
            t += 0.01;
            if (movers.size() > 1 && secondAt < 0 && movers[1]->transform().position().z > 0) {
                secondAt = t;
            }
        }
        SCOPED_TRACE(c.times.size());
        EXPECT_FALSE(cam1.activeSelf());
        EXPECT_TRUE(cam0.activeSelf());
        EXPECT_NEAR(eventAt, c.event, 0.05);
        if (c.secondStart > 0) {
            EXPECT_NEAR(secondAt, c.secondStart, 0.05);
            EXPECT_TRUE(snow.activeSelf());
        }
        // Each case has its own world and thus its own log, so the count starts from zero and one
        // entry means the cutscene ended once.
        EXPECT_EQ(w.log.count(engine::LogLevel::Info, "end"), 1);
    }
}

TEST(MissionEffects, TheDialogueBarStaysHiddenUntilItHasBeenUsed) {
    MissionWorld w;
    game::playerPrefz::setCurrentLevel(1, 1);
    engine::GameObject& bar = w.point("Bar", {});
    bar.setActive(false);
    engine::GameObject& dialogues = w.point("Dialogues", {});
    w.point("Level1", {}).transform().setParent(&dialogues.transform());
    auto& fx = w.point("Effects", {}).addComponent<game::moduleAfterEffects>();
    fx.bar = engine::Ref<engine::GameObject>(&bar);
    fx.parentSimpleDialouges = engine::Ref<engine::Transform>(&dialogues.transform());
    // Asking for the bar before any dialogue has used it must have no effect.
    fx.hideFB(true);
    EXPECT_FALSE(bar.activeSelf()) << "pausing before any trigger leaves the bar hidden";

    fx.showDial(3);
    w.frames(5);
    EXPECT_FALSE(bar.activeSelf()) << "it waits for the player to confirm the objective";
    game::statics_::GAMEPLAY_STARTED = true;
    w.frames(2);
    EXPECT_TRUE(bar.activeSelf());
    // Contrary to what the name suggests, passing false is what hides a bar in use.
    fx.hideFB(false);
    EXPECT_FALSE(bar.activeSelf());
}

} // namespace
