// The taxi mode: legs walked or driven to a destination marker in order, sub-points, the passenger
// counter, the pass after the last leg, and cutscenes between legs that stop the level timer.
#include "tests/game/core/SpineScene.h"
#include "tests/support/SceneBuilders.h"

#include "game/core/gameController.h"
#include "game/core/timeController.h"
#include "game/economy/fuelHandling.h"
#include "game/missions/cutsceneController.h"
#include "game/modes/levelTransFlyTaxi.h"
#include "game/modes/taxi_game_flow.h"

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::Vector3;
using game::flowSh;
using game::gameController;
using game::gstate;
using game::levelTransFlyTaxi;
using game::taxi_game_flow;
using k9test::objectAt;

class Taxi : public ::testing::Test {
protected:
    // Level 1 is loaded to match the object named Level1 that build() creates.
    void SetUp() override { scene.load(1); }

    // The controller with two walkers, two cars, the markers and level 1 with `triggers` destination
    // triggers under child 0 and one passenger per pair under child 2.
    levelTransFlyTaxi& build(int triggers, const std::function<void(levelTransFlyTaxi&, engine::Transform&)>& legs) {
        root = &GameObject::create("Taxi");
        // The root stays off until the level and its legs exist, because the controller looks for
        // its level script when it wakes.
        root->setActive(false);
        auto& flow = root->addComponent<taxi_game_flow>();
        GameObject& players = GameObject::create("Players");
        objectAt("Walker0", {0, 0, 0}, &players);
        objectAt("Walker1", {5, 0, 0}, &players);
        GameObject& cars = GameObject::create("Cars");
        GameObject& car0 = objectAt("Car0", {10, 0, 0}, &cars);
        // This child marks where the driver stands beside car 0, 1.2 to its left. Walks to and
        // from the car use it. Car 1 has no such point.
        objectAt("doorPS", {-1.2f, 0, 0.3f}, &car0);
        objectAt("Car1", {20, 0, 0}, &cars);
        flow.players_ = &players.transform();
        flow.vehicles_ = &cars.transform();
        flow.triggerPlayer = &objectAt("WalkMarker", {0, -20, 0});
        flow.triggerVehicle = &objectAt("DriveMarker", {0, -20, 0});
        // Both markers start hidden and below the scene, so a marker that is shown or moved later
        // must have been set by the flow.
        flow.triggerPlayer->setActive(false);
        flow.triggerVehicle->setActive(false);
        flow.patientCountText = &GameObject::create("Count").addComponent<engine::Text>();
        GameObject& level = objectAt("Level1", {0, 0, 0}, root);
        GameObject& dest = objectAt("Destinations", {0, 0, 0}, &level);
        for (int i = 0; i < triggers; ++i) {
            // Trigger i stands at x = 30 + 10 * i, which lets the tests recognise a leg by its
            // marker's position.
            objectAt("T" + std::to_string(i), {static_cast<float>(30 + 10 * i), 0, 0}, &dest);
        }
        // The passengers are expected as child 2 of the level, so this empty object has to fill
        // place 1.
        objectAt("Unused", {0, 0, 0}, &level);
        GameObject& passengers = objectAt("Passengers", {0, 0, 0}, &level);
        for (int i = 0; i < triggers / 2; ++i) {
            objectAt("P" + std::to_string(i), {0, 0, 0}, &passengers).setActive(i == 0);
        }
        auto& script = level.addComponent<levelTransFlyTaxi>();
        // The callback adds the legs while everything is still switched off. It gets the
        // destinations so that it can point legs at them.
        legs(script, dest.transform());
        root->setActive(true);
        scene.frames(2);
        return script;
    }
    // A null target leaves the leg without a trigger, as needed for a walk that ends at a car's
    // door.
    static flowSh leg(gstate s, int who, engine::Transform* to) {
        flowSh f;
        f.plyState = s;
        f.playerIndex = who;
        f.trigger_go = to ? &to->gameObject() : nullptr;
        return f;
    }
    std::string counter() const { return taxi_game_flow::instance->patientCountText->text(); }
    // Adding 0.5 rounds to the nearest whole frame, so a product that falls just short of a whole
    // number does not lose a frame.
    void seconds(double s) { scene.frames(static_cast<int>(s * 60 + 0.5)); }

    spine_test::SpineScene scene;
    GameObject* root = nullptr;
};

TEST_F(Taxi, LegsRunInOrderTheCounterCountsPassengersAndTheLastLegPasses) {
    auto& level = build(6, [](levelTransFlyTaxi& l, engine::Transform& dest) {
        // Even legs are walked and odd legs are driven, each to its own trigger.
        for (int i = 0; i < 6; ++i) {
            l.transitions.push_back(leg(i % 2 ? gstate::car : gstate::player, 0, dest.child(i)));
        }
    });
    taxi_game_flow& flow = *taxi_game_flow::instance;
    EXPECT_EQ(counter(), "0/3") << "six destination triggers are three passengers";
    EXPECT_TRUE(flow.triggerPlayer->activeSelf()) << "leg 0 walks";
    EXPECT_NEAR(flow.triggerPlayer->transform().position().x, 30, 1e-4);
    EXPECT_TRUE(flow.players_->child(0)->gameObject().activeSelf());

    // The text is read after each arrival. The count rises after legs 1, 3 and 5, so a passenger
    // is complete with the drive and not with the walk before it.
    const char* expected[] = {"0/3", "1/3", "1/3", "2/3", "2/3", "3/3"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(level.index, i);
        EXPECT_FALSE(gameController::GamePlayOver) << i;
        flow.triggered();
        EXPECT_EQ(counter(), expected[i]) << "after leg " << i;
        // After the last leg there is no next marker to check. Before that, an odd leg is followed
        // by a walk and an even one by a drive.
        if (i < 5) {
            GameObject* marker = i % 2 ? flow.triggerPlayer.get() : flow.triggerVehicle.get();
            EXPECT_TRUE(marker->activeSelf()) << "leg " << i + 1 << " shows its own marker";
        }
    }
    EXPECT_FALSE(flow.players_->child(0)->gameObject().activeSelf()) << "the walker of the last walk is off";
    EXPECT_FALSE(gameController::GamePlayOver) << "the pass comes 0.1 s after the last leg";
    seconds(0.2);
    EXPECT_TRUE(gameController::GamePlayOver);
    // A late arrival after the pass must be ignored, or the level would be reported as completed
    // twice.
    flow.triggered();
    EXPECT_EQ(scene.eventCount("Level_Complete"), 1);
}

TEST_F(Taxi, ThreeSubPointsNeedFourArrivals) {
    auto& level = build(2, [](levelTransFlyTaxi& l, engine::Transform& dest) {
        l.use_subPoints = true;
        for (int i = 0; i < 3; ++i) {
            // The sub-points are children of the first trigger, which stands at z 0, so their
            // local z of 5, 10 and 15 are also their world positions.
            objectAt("Sub" + std::to_string(i), {0, 0, static_cast<float>(5 + 5 * i)}, &dest.child(0)->gameObject());
        }
        l.transitions.push_back(leg(gstate::car, 1, dest.child(0)));
        l.transitions.push_back(leg(gstate::car, 1, dest.child(1)));
    });
    taxi_game_flow& flow = *taxi_game_flow::instance;
    // The first arrival is at the destination itself and moves the marker to sub-point 0. The next
    // two lead to sub-points 1 and 2, and reaching the last one takes the fourth arrival, which
    // ends the leg.
    for (int i = 0; i < 3; ++i) {
        flow.triggered();
        EXPECT_EQ(level.index, 0) << "sub-point " << i;
        EXPECT_NEAR(flow.triggerVehicle->transform().position().z, 5 + 5 * i, 1e-4);
    }
    flow.triggered();
    EXPECT_EQ(level.index, 1);
}

TEST_F(Taxi, AWalkAfterADriveStartsAtTheCarsDoorAndADoorLegMarksTheDoor) {
    auto& fuel = GameObject::create("Fuel").addComponent<game::fuelHandling>();
    build(0, [](levelTransFlyTaxi& l, engine::Transform&) {
        flowSh toCar = leg(gstate::player, 0, nullptr);
        // This leg has no trigger of its own. The flag and the car number send the walker's marker
        // to the door of car 0, at 10 - 1.2 = 8.8.
        toCar.ogetCarTrigger = true;
        toCar.oCarTriggerNumber = 0;
        l.transitions.push_back(toCar);
        l.transitions.push_back(leg(gstate::car, 0, &objectAt("Far", {80, 0, 0}).transform()));
        l.transitions.push_back(leg(gstate::player, 0, &objectAt("Home", {90, 0, 5}).transform()));
    });
    taxi_game_flow& flow = *taxi_game_flow::instance;
    EXPECT_NEAR(flow.triggerPlayer->transform().position().x, 10 - 1.2f, 1e-4) << "the walk ends at the door point";
    EXPECT_TRUE(fuel.pause) << "the parked cab burns nothing while its driver walks";
    flow.triggered();
    EXPECT_FALSE(fuel.pause) << "driving burns fuel";
    engine::Transform* car = flow.getVehicle(0);
    // Moving the car by hand stands in for the drive. The walker must appear at the door's present
    // place, 70 - 1.2 = 68.8, and not where the car was parked before.
    car->setPosition({70, 0, 0});
    flow.triggered();
    EXPECT_TRUE(fuel.pause);
    engine::Transform* walker = flow.getPlayer(0);
    EXPECT_TRUE(walker->gameObject().activeSelf());
    EXPECT_NEAR(walker->position().x, 70 - 1.2f, 1e-3) << "stepped out beside the car just driven";
    // The door point is at height 0, so the walker is set down one unit above it.
    EXPECT_NEAR(walker->position().y, 1, 1e-3);
}

TEST_F(Taxi, ACutsceneBetweenLegsStopsTheTimerAndAMissingOneGoesStraightOn) {
    GameObject& cuts = GameObject::create("Cutscenes");
    cuts.setActive(false);
    auto& cc = cuts.addComponent<game::cutsceneController>();
    GameObject& entries = GameObject::create("Entries");
    GameObject& one = objectAt("Level1", {0, 0, 0}, &entries);
    // The level gets a single shot with a single pose, which makes exactly one cutscene for three
    // legs that all ask for one.
    objectAt("Pose", {0, 5, 0}, &objectAt("Shot", {0, 0, 0}, &one));
    cc.levelsObjects = &entries.transform();
    cuts.setActive(true);
    auto& level = build(0, [](levelTransFlyTaxi& l, engine::Transform&) {
        for (int i = 0; i < 3; ++i) {
            flowSh f = leg(gstate::player, 0, &objectAt("D" + std::to_string(i), {0, 0, 0}).transform());
            f.cutscenePlay = true;
            l.transitions.push_back(f);
        }
    });
    game::timeController::instance->startTimerLevel(60);
    seconds(1);
    taxi_game_flow::instance->triggered();
    EXPECT_EQ(level.index, 0) << "the next leg waits for the cutscene";
    // Two frames let the cutscene begin and stop the timer before the held value is read.
    scene.frames(2);
    const float held = game::timeController::time;
    seconds(3);
    EXPECT_NEAR(game::timeController::time, held, 0.05) << "the timer stands still during the cutscene";
    // Together with the waits above this makes about 5.5 s since the arrival, by which time the
    // cutscene must be over and the next leg started.
    seconds(2.5);
    EXPECT_EQ(level.index, 1);
    seconds(1);
    // One second has passed, but half a second is enough to show that the timer runs again,
    // whenever exactly the cutscene ended.
    EXPECT_LT(game::timeController::time, held - 0.5f) << "and runs again after it";
    taxi_game_flow::instance->triggered();
    EXPECT_EQ(level.index, 2) << "the level's only cutscene has played: the next leg starts at once";
}

TEST_F(Taxi, AMissingLevelScriptStartsNothing) {
    GameObject& go = GameObject::create("Taxi");
    // The object has no level below it. It is active already, so the controller wakes as it is
    // added and must log the message without a frame being run.
    go.addComponent<taxi_game_flow>();
    EXPECT_TRUE(scene.log.contains("level not found !"));
    EXPECT_FALSE(taxi_game_flow::instance->currentLevScr);
}

} // namespace
