// The police-dog mode controller setting a level up from the level table, and the hub it works
// through.

#include "tests/game/missions/MissionWorld.h"

#include "game/core/gameController.h"
#include "game/core/playerPrefz.h"
#include "game/core/timeController.h"
#include "game/missions/BombDiffuse.h"
#include "game/missions/RuvakGame.h"
#include "game/missions/RuvakLevel.h"
#include "game/missions/aidBoxModule.h"
#include "game/missions/bridgeUtils.h"
#include "game/missions/cutscene_camOnly.h"
#include "game/missions/directionArrowMod.h"
#include "game/missions/distanceNavBar.h"

#include "engine/core/Transform.h"

#include <gtest/gtest.h>

namespace {

using game::levelType;
using mission_test::MissionWorld;

// The scene a police-dog level needs: hub with its five modules, bomb assembly, timer, level table.
class MissionMode : public ::testing::Test {
protected:
    // Builds the whole scene but leaves the mode object inactive, so a test can still change level
    // data before calling start. The current level is stored first, because the mode has to find
    // it when it wakes. Levels count from 1, and the table needs a row for the chosen one.
    void build(int level, const std::vector<game::gameData>& table) {
        game::playerPrefz::setCurrentLevel(1, level);
        w.ground();
        w.levelController(static_cast<int>(table.size()));
        dog = &w.dog({0, 0, 0}, false);
        timeBar = &w.point("TimeBar", {});
        engine::GameObject& timerUi = w.point("TimerUI", {});
        engine::GameObject& timerGo = w.point("Timer", {});
        // The object stays inactive while the component is added and its reference filled in, so
        // that activation finds it complete. The aid box, the hub and the mode below are assembled
        // in the same order.
        timerGo.setActive(false);
        timerGo.addComponent<game::timeController>().timerUI = engine::Ref<engine::GameObject>(&timerUi);
        timerGo.setActive(true);
        timerUi.setActive(false);

        // The bomb is three objects deep: root, Body, then the trigger that carries BombDiffuse.
        // The hub is given the component alone, yet the tests expect the mode to move and hide the
        // root, so this nesting has to stay as it is.
        bombRoot = &w.point("Bomb", {50, 0, 50});
        engine::GameObject& body = w.point("Body", {});
        body.transform().setParent(&bombRoot->transform(), false);
        engine::GameObject& trig = w.trigger("Trigger", {}, {3, 2, 3});
        trig.transform().setParent(&body.transform(), false);
        auto& bomb = trig.addComponent<game::BombDiffuse>();

        auto& nav = w.point("Nav", {}).addComponent<game::distanceNavBar>();
        nav.myTransform = engine::Ref<engine::Transform>(&dog->transform());
        engine::GameObject& arrowModel = w.point("ArrowModel", {});
        arrowModel.transform().setParent(&dog->transform());
        auto& arrow = w.point("Arrow", {}).addComponent<game::directionArrowMod>();
        arrow.toLock = engine::Ref<engine::GameObject>(&arrowModel);
        // These two are the scene's default boxes. A level with changeAidbox set replaces them
        // with its own, which the first-aid test checks.
        sceneBox = &w.point("SceneBox", {5, 0, 5});
        sceneMouthBox = &w.point("SceneMouthBox", {});
        engine::GameObject& aidGo = w.trigger("AidBox", {5, 1, 5}, {2, 2, 2});
        aidGo.setActive(false);
        auto& aid = aidGo.addComponent<game::aidBoxModule>();
        aid.orignal = engine::Ref<engine::GameObject>(sceneBox);
        aid.inMouthObject = engine::Ref<engine::GameObject>(sceneMouthBox);
        aid.buttonName = "pickUp";
        aidGo.setActive(true);
        shotCam = &w.point("ShotCam", {});
        auto& shot = w.point("Shot", {}).addComponent<game::cutscene_camOnly>();
        shot.array = {engine::Ref<engine::GameObject>(shotCam)};

        // The hub is how the mode reaches the five modules, so their references are set before it
        // is activated.
        engine::GameObject& hubGo = w.point("Hub", {});
        hubGo.setActive(false);
        hub = &hubGo.addComponent<game::bridgeUtils>();
        hub->distanceScr = engine::Ref<game::distanceNavBar>(&nav);
        hub->bombDiffScr = engine::Ref<game::BombDiffuse>(&bomb);
        hub->aidboxScr = engine::Ref<game::aidBoxModule>(&aid);
        hub->directionScr = engine::Ref<game::directionArrowMod>(&arrow);
        hub->cutScr = engine::Ref<game::cutscene_camOnly>(&shot);
        hubGo.setActive(true);

        engine::GameObject& levels = w.point("Levels", {});
        // Row i becomes the object named Level i + 1 and starts inactive, so an active level later
        // on was switched on by the mode. The row is copied into the component: after build,
        // changes have to go through levelData and not through the table.
        for (std::size_t i = 0; i < table.size(); ++i) {
            engine::GameObject& l = w.point("Level" + std::to_string(i + 1), {});
            l.setActive(false);
            l.transform().setParent(&levels.transform());
            l.addComponent<game::RuvakLevel>().lData = table[i];
            levelObjects.push_back(&l);
        }
        engine::GameObject& modeGo = w.point("Mode", {});
        modeGo.setActive(false);
        mode = &modeGo.addComponent<game::RuvakGame>();
        mode->levels_transform = engine::Ref<engine::Transform>(&levels.transform());
        mode->gsc.timeBar = engine::Ref<engine::GameObject>(timeBar);
    }
    // Activating the mode is what sets the level up, and the frame lets the modules react. Boxes,
    // locations and camera poses must be assigned before this call.
    void start() {
        mode->gameObject().setActive(true);
        w.frames(1);
    }
    // Takes the level number counted from 1 and subtracts one for the vector. It needs a level
    // that build has created; 0 would index before the first element.
    game::RuvakLevel& levelData(int level) { return *levelObjects[level - 1]->getComponent<game::RuvakLevel>(); }

    MissionWorld w;
    engine::GameObject* dog = nullptr;
    engine::GameObject* timeBar = nullptr;
    engine::GameObject* bombRoot = nullptr;
    engine::GameObject* sceneBox = nullptr;
    engine::GameObject* sceneMouthBox = nullptr;
    engine::GameObject* shotCam = nullptr;
    game::bridgeUtils* hub = nullptr;
    game::RuvakGame* mode = nullptr;
    std::vector<engine::GameObject*> levelObjects;
};

// Makes one table row. The references in it, such as location, thing and optCutCam, keep their
// defaults, and a test fills in those it needs after build, once the target objects exist.
game::gameData mission(levelType type, bool timed = false, int seconds = 0) {
    game::gameData d;
    d.currentType = type;
    d.useTime = timed;
    d.time = seconds;
    return d;
}

TEST_F(MissionMode, ATimedBombLevelStartsTheTimerAndPutsTheBombAtItsLocation) {
    // The second row is there to show that only the chosen level is activated.
    build(1, {mission(levelType::bombDiffuse, true, 90), mission(levelType::findSomthing)});
    engine::GameObject& spot = w.point("BombSpot", {12, 3, -7});
    levelData(1).lData.location = engine::Ref<engine::Transform>(&spot.transform());
    // The static killedEnemies is expected to start at this number, so despite its name it begins
    // at the level's enemy count and not at zero.
    levelData(1).Enemies = 2;
    start();
    EXPECT_TRUE(levelObjects[0]->activeSelf());
    EXPECT_FALSE(levelObjects[1]->activeSelf());
    EXPECT_EQ(mode->currentLevel, 1);
    EXPECT_TRUE(game::timeController::instance->running());
    // One frame has already run, so the clock may stand at about 89.97; the tolerance covers that
    // thirtieth of a second.
    EXPECT_NEAR(game::timeController::time, 90, 0.05f);
    EXPECT_TRUE(timeBar->activeSelf());
    EXPECT_TRUE(bombRoot->activeSelf());
    EXPECT_EQ(mode->bomb_go.get(), bombRoot);
    EXPECT_EQ(bombRoot->transform().position(), engine::Vector3(12, 3, -7));
    EXPECT_TRUE(hub->distanceScr->barFeature);
    EXPECT_FALSE(hub->distanceScr->levelCompOnDistance) << "the bomb's own trigger decides the pass";
    EXPECT_EQ(game::RuvakLevel::killedEnemies, 2);
}

TEST_F(MissionMode, AnUntimedFindLevelHidesTheTimeBarAndTheBombAndPassesBelowThreeWhileMoving) {
    // Level 2 is chosen while row 1 is a timed bomb level, so a mode that read the wrong row would
    // start the clock and show the bomb.
    build(2, {mission(levelType::bombDiffuse, true, 90), mission(levelType::findSomthing)});
    engine::GameObject& ball = w.point("Ball", {0, 0, 10});
    levelData(2).lData.thing = engine::Ref<engine::Transform>(&ball.transform());
    start();
    EXPECT_FALSE(levelObjects[0]->activeSelf());
    EXPECT_TRUE(levelObjects[1]->activeSelf());
    EXPECT_FALSE(game::timeController::instance->running());
    EXPECT_FALSE(timeBar->activeSelf());
    EXPECT_FALSE(bombRoot->activeSelf()) << "the bomb is hidden although its trigger is in the scene";
    EXPECT_EQ(hub->distanceScr->destination.get(), &ball.transform());
    EXPECT_TRUE(hub->distanceScr->barFeature);

    // The dog walks straight through: the pass comes as soon as it is closer than 3 units.
    w.axis("Vertical", 1);
    // With the ball at z = 10, the distance drops below 3 once the dog is past z = 7. A negative
    // result means that the 5 s ran out first, hence the check that follows.
    const double at = w.until(
        [&] {
            return engine::Vector3::distance(dog->transform().position(), ball.transform().position()) < 3;
        },
        5);
    ASSERT_GE(at, 0);
    // Read without running another frame, so the bar must have noticed the distance as soon as the
    // test did. More than one such line is accepted.
    EXPECT_GT(w.log.count(engine::LogLevel::Error, "GameCOmpleted in Distance Bar"), 0);
    // The stick stays forward while waiting. The level ends about 3 s after the dog came close
    // enough, not at that moment.
    const double passed = w.until([] { return game::gameController::GamePlayOver; }, 5);
    EXPECT_NEAR(passed, 3.0, 0.1);
}

// With thing left unset there is nothing to measure a distance to, so the bar has to stay off and
// must not be able to pass the level.
TEST_F(MissionMode, AFindLevelWithoutAThingConfiguresNothing) {
    build(1, {mission(levelType::findSomthing)});
    start();
    EXPECT_FALSE(hub->distanceScr->barFeature);
    EXPECT_FALSE(hub->distanceScr->levelCompOnDistance);
}

TEST_F(MissionMode, AFirstAidLevelWithItsOwnBoxesUsesThemBeforeTheServiceStarts) {
    build(1, {mission(levelType::firstAid)});
    engine::GameObject& person = w.point("Injured", {0, 0, 30});
    engine::GameObject& ownBox = w.point("OwnBox", {-8, 0, 12});
    // The level's box starts hidden and its mouth box visible, the reverse of what is expected
    // after the start, so both checks prove that the module has switched them.
    ownBox.setActive(false);
    engine::GameObject& ownMouthBox = w.point("OwnMouthBox", {});
    ownMouthBox.transform().setParent(&dog->transform());
    auto& data = levelData(1);
    data.lData.location = engine::Ref<engine::Transform>(&person.transform());
    data.changeAidbox = true;
    data.orignal = engine::Ref<engine::GameObject>(&ownBox);
    data.DogmouthBox = engine::Ref<engine::GameObject>(&ownMouthBox);
    start();
    game::aidBoxModule& aid = *hub->aidboxScr;
    EXPECT_EQ(aid.orignal.get(), &ownBox);
    EXPECT_EQ(aid.inMouthObject.get(), &ownMouthBox);
    EXPECT_TRUE(aid.act);
    EXPECT_TRUE(aid.enabled());
    EXPECT_TRUE(ownBox.activeSelf());
    EXPECT_FALSE(ownMouthBox.activeSelf());
    EXPECT_EQ(aid.nextLocation.get(), &person.transform());
    // The first target is the box and not the injured person, who is held in nextLocation until
    // the pick-up.
    EXPECT_EQ(hub->distanceScr->destination.get(), &ownBox.transform());
    EXPECT_EQ(hub->directionScr->target.get(), &ownBox.transform());
    // The pick-up trigger is where the level's box lies.
    EXPECT_EQ(aid.transform().position(), ownBox.transform().position());
}

TEST_F(MissionMode, TheStartShotTakesTheLevelsCameraPose) {
    // The find level has no thing, so nothing but the start shot is configured here.
    build(1, {mission(levelType::findSomthing)});
    engine::GameObject& pose = w.point("Pose", {3, 9, -4});
    pose.transform().setEulerAngles({30, 45, 0});
    levelData(1).lData.optCutCam = engine::Ref<engine::Transform>(&pose.transform());
    start();
    EXPECT_EQ(shotCam->transform().position(), engine::Vector3(3, 9, -4));
    // Rotations are compared by the angle between them, because rounding, or a quaternion with all
    // signs reversed, can describe the same pose with different components.
    EXPECT_LT(engine::Quaternion::angle(shotCam->transform().rotation(), pose.transform().rotation()), 0.01f);
    EXPECT_TRUE(shotCam->activeSelf());
    // Closing the shot by its button both hides the camera and sets the static gpStart flag.
    hub->cutScr->okButton();
    EXPECT_FALSE(shotCam->activeSelf());
    EXPECT_TRUE(game::cutscene_camOnly::gpStart);
}

TEST(MissionHub, IndexesAreMadeUnassignedAndTheFirstHubServes) {
    MissionWorld w;
    engine::GameObject& first = w.point("Hub", {});
    first.setActive(false);
    auto& hub = first.addComponent<game::bridgeUtils>();
    // The list is filled while the hub is inactive, since the index entries, one for each
    // transform, are expected to exist once it has been activated. An entry with index -10 and an
    // empty key counts as unassigned.
    for (int i = 0; i < 3; ++i) {
        hub.listTrs.emplace_back(&w.point("T" + std::to_string(i), {}).transform());
    }
    first.setActive(true);
    engine::GameObject& second = w.point("Hub2", {});
    // A hub that wakes later must not take over the shared instance, or callers would reach one
    // with no modules assigned.
    second.addComponent<game::bridgeUtils>();
    w.frames(1);
    ASSERT_EQ(hub.indexes.size(), 3u);
    for (const auto& entry : hub.indexes) {
        EXPECT_EQ(entry.index, -10);
        EXPECT_TRUE(entry.key.empty());
    }
    EXPECT_EQ(game::bridgeUtils::instance.get(), &hub);
    // A failed lookup returns null and writes one log line, so a caller has to test the result.
    EXPECT_EQ(hub.getComponent123(&hub), nullptr);
    EXPECT_EQ(w.log.count(engine::LogLevel::Info, "component not found!"), 1);
}

} // namespace
