// The open world's glue: contacts of the player's vehicle routed by tag, the fuel gauge, the
// two-vehicle delivery, traffic on its routes, the fly mode, and the walking player's contacts (bike
// lock, water) and limb targets.
#include "tests/game/core/SpineScene.h"
#include "tests/support/SceneBuilders.h"

#include "game/core/gameController.h"
#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/core/timeController.h"
#include "game/economy/cashHandler.h"
#include "game/economy/fuelHandling.h"
#include "game/economy/thisGameVehicleLock.h"
#include "game/modes/GenericIks.h"
#include "game/modes/airMode.h"
#include "game/modes/controller_kit_car.h"
#include "game/modes/openWorldVehicles_module.h"
#include "game/modes/playerTriggers.h"
#include "game/modes/playerTriggersCar.h"
#include "game/modes/trafficCar.h"
#include "game/modes/vehicleSwitchGame.h"
#include "game/modes/VehicleCamera.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/physics/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/CarCameraRig.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/PathMover.h"
#include "engine/vehicles/WaypointPath.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using engine::GameObject;
using engine::Vector3;
using game::gameController;
using k9test::addBox;
using k9test::objectAt;

// The fixture loads level 1 and offers bodies and trigger boxes that tests bring together by
// teleporting, so contacts happen at known moments without any driving. Tests place their triggers
// 20 m apart, far more than the 3 m boxes, so a body meets one at a time.
class OpenWorld : public ::testing::Test {
protected:
    void SetUp() override { scene.load(1); }

    // A body that contacts triggers where the test puts it (no gravity, simulated).
    GameObject& mover(const std::string& name, const Vector3& at) {
        // The body is left non-kinematic so the simulation handles it, but without gravity, since
        // these scenes have no ground and it would otherwise fall out of the triggers.
        GameObject& go = objectAt(name, at);
        addBox(go, {1.5f, 1, 3});
        auto& body = go.addComponent<engine::Rigidbody>();
        body.setUseGravity(false);
        return go;
    }
    GameObject& trigger(const std::string& name, const std::string& tag, const Vector3& at, int layer = 0) {
        GameObject& go = objectAt(name, at);
        go.setTag(tag);
        // Zero means the object keeps the layer it was created with.
        if (layer) {
            go.setLayer(layer);
        }
        addBox(go, {3, 3, 3}, true);
        return go;
    }
    void moveTo(GameObject& go, const Vector3& at) {
        // The body is teleported and its velocity cleared, so speed left over from an earlier
        // contact cannot carry it out of the place the test chose.
        go.transform().setPosition(at);
        if (auto* b = go.getComponent<engine::Rigidbody>()) {
            b->setVelocity({0, 0, 0});
        }
    }
    // One second is 60 frames. The added 0.5 rounds to the nearest frame before the cast cuts the
    // fraction: 0.8 s gives 48.5, so 48 frames.
    void seconds(double s) { scene.frames(static_cast<int>(s * 60 + 0.5)); }
    int cash() const { return game::playerPrefz::getCash(); }

    spine_test::SpineScene scene;
};

TEST_F(OpenWorld, ContactsAreRoutedByTag) {
    GameObject& car = mover("Car", {0, 1, 0});
    car.addComponent<game::playerTriggersCar>();
    auto& fuel = GameObject::create("Fuel").addComponent<game::fuelHandling>();
    // With the gauge paused nothing drains, so after the pickup the tank can be compared with
    // exactly 1.
    fuel.pause = true;
    fuel.currentfuel = 0.3f;
    GameObject& can = trigger("Can", "fuel", {20, 1, 0});
    GameObject& citizen = trigger("Citizen", "citizen", {40, 1, 0});
    trigger("Trap", "trap", {60, 1, 0});
    scene.frames(2);

    moveTo(car, {20, 1, 0});
    // A teleport is noticed by the physics and not by the call itself, so a few frames must pass
    // before the contact's effects can be read.
    scene.frames(3);
    EXPECT_FLOAT_EQ(fuel.currentfuel, 1) << "a pickup fills the tank even while the gauge is paused";
    EXPECT_FALSE(can.activeSelf());

    moveTo(car, {40, 1, 0});
    scene.frames(3);
    EXPECT_TRUE(scene.log.contains("Citizen")) << "the citizen is logged and sent \"takar\"";
    // Unlike the fuel can, which is switched off when taken, the citizen stays in the scene and
    // the game goes on.
    EXPECT_TRUE(citizen.activeSelf());
    EXPECT_FALSE(gameController::GamePlayOver);

    moveTo(car, {60, 1, 0});
    // Six frames are 0.1 s, still short of the 0.3 s delay. The 0.4 s that follow bring the total
    // to 0.5 s, safely past it.
    scene.frames(6);
    EXPECT_FALSE(gameController::GamePlayOver) << "a trap ends the game 0.3 s later";
    seconds(0.4);
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(scene.controller().textFail, "You wrecked your vehicle!");
}

TEST_F(OpenWorld, FuelDrainsPerStepFailsOnceWhenDryAndAContinueFillsIt) {
    auto& fuel = GameObject::create("Fuel").addComponent<game::fuelHandling>();
    // A nearly empty tank lets the three seconds at the end run it dry; a full one would take far
    // longer.
    fuel.currentfuel = 0.01f;
    fuel.rateToDecrease = 1;
    // One frame lets the component start before the level is read, so start-up changes are not
    // taken for drain.
    scene.frames(1);
    const float before = fuel.currentfuel;
    scene.frames(10);
    EXPECT_LT(fuel.currentfuel, before);

    fuel.pause = true;
    // The level is read after pausing, so whatever drained before does not count against the 30
    // paused frames.
    const float held = fuel.currentfuel;
    scene.frames(30);
    EXPECT_FLOAT_EQ(fuel.currentfuel, held) << "paused, nothing drains";
    fuel.pause = false;

    seconds(3);
    // The last step may take the level a little below zero, so the check is for zero or less.
    EXPECT_LE(fuel.currentfuel, 0);
    EXPECT_TRUE(fuel.once);
    EXPECT_TRUE(gameController::GamePlayOver) << "running dry fails the level with the continue offer";
    EXPECT_TRUE(scene.log.contains("out of fuel"));
}

TEST_F(OpenWorld, FuelLosesOneTenThousandthPerPhysicsStep) {
    auto& fuel = GameObject::create("Fuel").addComponent<game::fuelHandling>();
    scene.frames(1);
    const float start = fuel.currentfuel;
    const float step = engine::Time::fixedDeltaTime();
    seconds(1);
    // Dividing the loss by 1e-4 turns it into a count of physics steps, compared with the steps in
    // one second. With a step of 0.02 s, 50 are expected, a loss of 0.005. The margin of 2.5
    // covers steps and frames that do not line up.
    const float steps = (start - fuel.currentfuel) / 1e-4f;
    EXPECT_NEAR(steps, 1.0f / step, 2.5f);
}

// The hold needs 2.6 s without a break. The first stay of 1.5 s is cut short on purpose; the
// second lasts 2.0 s and then 0.8 s more, which crosses the limit.
TEST_F(OpenWorld, ATaxiStopIsAcceptedOnlyAfterTheHold) {
    GameObject& car = mover("Car", {0, 1, 0});
    auto& handler = car.addComponent<game::playerTriggersCar>();
    trigger("Stop", "trigger", {20, 1, 0});
    scene.frames(2);

    moveTo(car, {20, 1, 0});
    seconds(1.5);
    EXPECT_TRUE(handler.cantDamage);
    // The lower bound is 1.2 and not 1.5 because the contact is noticed a little after the
    // teleport.
    EXPECT_GT(handler.timex, 1.2f);
    moveTo(car, {0, 1, 0});
    scene.frames(3);
    EXPECT_FALSE(handler.cantDamage) << "leaving resets the hold";
    EXPECT_FLOAT_EQ(handler.timex, 0);

    moveTo(car, {20, 1, 0});
    seconds(2.0);
    EXPECT_TRUE(handler.cantDamage) << "2.0 s of a fresh hold is not yet 2.6";
    seconds(0.8);
    // At 2.8 s the fresh hold is about 0.2 s into its next round. Had the first 1.5 s been kept,
    // the timer would stand near 1.7 and fail here.
    EXPECT_LT(handler.timex, 0.5f) << "past 2.6 s the stop was accepted and the hold starts over";
}

// A car the kit can drive: body, collider, CarController with four wheels.
GameObject& kitCar(const std::string& name, const Vector3& at) {
    GameObject& go = objectAt(name, at);
    addBox(go, {1.8f, 1, 4});
    go.addComponent<engine::Rigidbody>();
    auto& car = go.addComponent<engine::CarController>();
    std::vector<engine::VehicleWheel> wheels(4);
    // The arrays pair up by index: the two wheels at z 1.3 come first and steer, the two at z -1.3
    // follow and drive. The i < 2 and i >= 2 tests below rely on that order.
    const float xs[] = {-0.8f, 0.8f, -0.8f, 0.8f};
    const float zs[] = {1.3f, 1.3f, -1.3f, -1.3f};
    for (int i = 0; i < 4; ++i) {
        wheels[static_cast<std::size_t>(i)].position = {xs[i], -0.2f, zs[i]};
        wheels[static_cast<std::size_t>(i)].steered = i < 2;
        wheels[static_cast<std::size_t>(i)].driven = i >= 2;
    }
    car.setWheels(wheels);
    return go;
}

// The arrivals are reported by calling the handlers directly, so the test covers the order of the
// handover and not the driving: first arrival, a wait until the first vehicle is gone, next_2 for
// the second vehicle, then the second arrival.
TEST_F(OpenWorld, ADeliveryPaysTwiceAndHandsControlsAndCameraToTheSecondVehicleInOneFrame) {
    GameObject& rig = GameObject::create("KitRig");
    auto& kit = rig.addComponent<engine::CarCameraRig>();
    GameObject& follow = GameObject::create("Follow");
    auto& cam = follow.addComponent<game::VehicleCamera>();
    GameObject& first = kitCar("Van", {0, 1, 0});
    GameObject& second = kitCar("Taxi", {100, 1, 0});
    second.setActive(false);
    GameObject& bridgeGo = GameObject::create("Bridge");
    // The bridge is switched on after its cameras and vehicle are assigned, so that it starts with
    // the van already known.
    bridgeGo.setActive(false);
    auto& bridge = bridgeGo.addComponent<game::controller_kit_car>();
    bridge.kitCam = &kit;
    bridge.kitCam1 = &rig;
    bridge.vehicleCamera = &follow;
    bridge.vehicle = &first;
    bridge.startFromCar = true;
    bridgeGo.setActive(true);

    GameObject::create("Cash").addComponent<game::cashHandler>();
    GameObject& root = GameObject::create("Switch");
    root.setActive(false);
    auto& sw = root.addComponent<game::vehicleSwitchGame>();
    sw.vehicles_ = {&first, &second};
    // Builds a parent with one point under it, the shape in which the switch takes its lists of
    // places. With level 1 loaded, that one child is the point used.
    auto group = [&](const std::string& n, const Vector3& at) {
        GameObject& g = GameObject::create(n);
        objectAt(n + "1", at, &g);
        return &g.transform();
    };
    sw.TransformsLevelStart = group("Starts", {0, 1, 0});
    sw.TransformsA = group("PointsA", {30, 0, 0});
    sw.TransformsB = group("PointsB", {60, 0, 0});
    // Both markers begin far below the scene, so finding them at x 30 and x 60 later proves that
    // the switch moved them there.
    sw.checkCyl1 = &objectAt("Cyl1", {0, -50, 0});
    sw.checkCyl2 = &objectAt("Cyl2", {0, -50, 0});
    sw.switchSeconds = 0;
    GameObject& flyButton = GameObject::create("FlyButton");
    sw.wingsOnly = {&flyButton};
    // Only the van gets an airMode. That difference is what makes the fly button disappear once
    // the taxi takes over.
    first.addComponent<game::airMode>();
    root.setActive(true);
    scene.frames(2);
    EXPECT_EQ(kit.playerCar(), &first.transform());
    EXPECT_EQ(cam.target.get(), &first.transform());
    EXPECT_NEAR(sw.checkCyl1->transform().position().x, 30, 1e-4);
    // The balance is saved before any payment, so the final check measures what this delivery
    // earned and not what was there already.
    const int before = cash();

    sw.stoppedAtLocation();
    EXPECT_EQ(sw.stage(), game::vehicleSwitchGame::Stage::Switching);
    // The van goes after 1.111 s, and 1.2 s is 72 frames, which leaves about five frames to spare.
    seconds(1.2);
    EXPECT_FALSE(first.activeSelf()) << "the first vehicle goes 1.111 s after the arrival";

    // No frame is run from here to the checks that follow, so a handover finished one update later
    // would fail them.
    sw.next_2();
    // Same frame: the kit drives the second vehicle, the follow camera looks at it, the first is off.
    EXPECT_EQ(kit.playerCar(), &second.transform());
    EXPECT_EQ(cam.target.get(), &second.transform());
    EXPECT_TRUE(second.getComponent<engine::CarController>()->canControl());
    EXPECT_TRUE(second.activeSelf());
    EXPECT_NEAR(second.transform().position().y, 1.3f, 1e-3) << "raised 1.3 above the first point";
    EXPECT_NEAR(sw.checkCyl2->transform().position().x, 60, 1e-4);
    EXPECT_FALSE(flyButton.activeSelf()) << "the second vehicle has no wings: no fly button";

    // The arrival is reported twice in a row on purpose: a second payment would add another 100
    // and break the sum below.
    sw.stoppedAtLocation2();
    sw.stoppedAtLocation2();
    seconds(1.3);
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(cash() - before, 200 + gameController::levelReward(1))
        << "100 at the switch and 100 at the end, paid once, besides the level's reward";
}

// The list is read by level, counting from one: level 2 takes the second entry, 0.15, and level 3
// finds no entry in a list of two and gets a full tank. An entry of 1.5 is more than a tank holds,
// so it is replaced by 1 and logged as an error.
TEST_F(OpenWorld, ADeliveryLevelCanStartOnALowTank) {
    struct Case {
        const char* name;
        int level;
        std::vector<float> startFuel;
        float tank;
        bool error;
    };
    // The case that logs an error comes last, so its line cannot be counted against the two that
    // expect none.
    for (const Case& c : {Case{"the level's own tank", 2, {1, 0.15f}, 0.15f, false},
                          Case{"a level past the list starts full", 3, {1, 0.15f}, 1, false},
                          Case{"out of range: full, and said", 1, {1.5f}, 1, true}}) {
        SCOPED_TRACE(c.name);
        scene.load(c.level);
        auto& fuel = GameObject::create("Fuel").addComponent<game::fuelHandling>();
        GameObject& root = GameObject::create("Switch");
        root.setActive(false);
        auto& sw = root.addComponent<game::vehicleSwitchGame>();
        sw.startFuel = c.startFuel;
        root.setActive(true);
        scene.frames(1);
        // The margin leaves room for the fuel used in the one frame that has already run.
        EXPECT_NEAR(fuel.currentfuel, c.tank, 0.001f);
        EXPECT_EQ(scene.log.count(engine::LogLevel::Error, "startFuel") > 0, c.error);
    }
}

TEST_F(OpenWorld, UntilPlayBeginsTheTankHoldsAndTheIntroShotFramesTheStart) {
    // Play is held back before anything is created, so neither the gauge nor the switch sees a
    // running game in its first frame.
    game::statics_::GAMEPLAY_STARTED = false;
    auto& fuel = GameObject::create("Fuel").addComponent<game::fuelHandling>();
    GameObject& starts = GameObject::create("Starts");
    GameObject& start = objectAt("Start1", {40, 0.6f, -20}, &starts);
    // A yaw of 90 degrees turns the start from +z to +x, so "behind the car" becomes an x below
    // 40.
    start.transform().setRotation(engine::Quaternion::euler(0, 90, 0));
    GameObject& intro = GameObject::create("Intro");
    intro.setActive(false);
    GameObject& root = GameObject::create("Switch");
    root.setActive(false);
    auto& sw = root.addComponent<game::vehicleSwitchGame>();
    sw.TransformsLevelStart = &starts.transform();
    sw.introCamera = &intro.transform();
    root.setActive(true);
    seconds(2);
    EXPECT_FLOAT_EQ(fuel.currentfuel, 1) << "no fuel is used while the job is read";
    ASSERT_TRUE(intro.activeSelf());
    const Vector3 eye = intro.transform().position();
    EXPECT_LT(eye.x, 40) << "behind the car, which faces +x";
    EXPECT_GT(eye.y, 10);
    const Vector3 toCar = (start.transform().position() - eye).normalized();
    // A dot product of 0.9 allows about 26 degrees between the camera's forward and the line to
    // the car.
    EXPECT_GT(Vector3::dot(intro.transform().forward(), toCar), 0.9f) << "the car is in the shot";

    game::statics_::GAMEPLAY_STARTED = true;
    seconds(1);
    EXPECT_FALSE(intro.activeSelf()) << "the shot ends when play begins";
    EXPECT_LT(fuel.currentfuel, 1);
}

TEST_F(OpenWorld, MainItemTwoGivesSpeedValue29) {
    // The choice is stored before the bridge exists, and one frame is then enough for speedValue
    // to follow it.
    game::playerPrefz::setCurrentGun(2);
    GameObject& go = GameObject::create("Bridge");
    auto& bridge = go.addComponent<game::controller_kit_car>();
    scene.frames(1);
    EXPECT_FLOAT_EQ(bridge.speedValue, 29);
}

TEST_F(OpenWorld, TrafficStartsAtDistinctWaypointsAndLoopsItsRoute) {
    // Start points are drawn at random, so a fixed seed makes the run repeatable.
    engine::Random::initState(7);
    GameObject& pkgs = GameObject::create("Paths");
    GameObject& pathGo = objectAt("Loop", {0, 0, 0}, &pkgs);
    auto& path = pathGo.addComponent<engine::WaypointPath>();
    const Vector3 corners[] = {{0, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}, {-10, 0, 10}};
    for (int i = 0; i < 5; ++i) {
        objectAt("W" + std::to_string(i), corners[i], &pathGo);
    }
    GameObject& cars = GameObject::create("Cars");
    std::vector<engine::PathMover*> movers;
    for (int i = 0; i < 4; ++i) {
        GameObject& c = objectAt("Car" + std::to_string(i), {0, 0, -50}, &cars);
        auto& m = c.addComponent<engine::PathMover>();
        // The cars are halted first, so any that move later were set going by the module.
        m.stopMoving();
        m.setSpeed(30);
        movers.push_back(&m);
    }
    auto& module = GameObject::create("Traffic").addComponent<game::openWorldVehicles_module>();
    module.pkgs = &pkgs.transform();
    module.cars = &cars.transform();
    // Three cars for one path of five waypoints leaves room for distinct starts, and the fourth
    // car shows what happens when the paths run out.
    module.perWayP = 3;
    seconds(1.0);
    EXPECT_TRUE(module.assigned);
    EXPECT_EQ(module.carIndex, 3) << "one path of three cars; the fourth car has no path left";
    std::set<int> starts(module.arrayWayP.begin(), module.arrayWayP.end());
    // The set drops duplicates, so a size of 3 means that no two cars share a start.
    EXPECT_EQ(starts.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(movers[static_cast<std::size_t>(i)]->path(), &path);
        EXPECT_TRUE(movers[static_cast<std::size_t>(i)]->isMoving());
    }
    EXPECT_FALSE(movers[3]->isMoving());
    // The loop is about 88 m round, roughly three seconds at speed 30, so one lap in this time
    // leaves a wide margin for slowing in corners.
    seconds(8);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(movers[static_cast<std::size_t>(i)]->laps(), 1) << "the route loops";
    }
}

// A car left standing in a traffic lane: the traffic car coming up behind halts at its bumper and
// waits, without a touch, and drives on once the lane is clear; a car on the street's centre line
// beside the lane is passed without a stop, also by a traffic car fresh round a corner, whose body
// still points across the street.
TEST_F(OpenWorld, TrafficHaltsBehindACarStandingInItsLaneAndPassesOneBesideIt) {
    struct Case {
        const char* what;
        float aside;
        bool halts;
        bool corner;
    };
    // Both bodies are 1.9 m wide, so they overlap when the offset is under 1.9. At 1.4 they share
    // 0.5 m and the traffic must halt; at 2.5 there is 0.6 m between them and it must pass.
    const Case cases[] = {{"in the lane", 0.0f, true, false},
                          {"half in the lane", 1.4f, true, false},
                          {"on the centre line", 2.5f, false, false},
                          {"on the centre line past a corner", -2.5f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& ground = objectAt("Ground", {0, -0.5f, 40});
        addBox(ground, {40, 1, 120});
        GameObject& pathGo = objectAt("Lane", {0, 0, 0});
        auto& path = pathGo.addComponent<engine::WaypointPath>();
        if (c.corner) {
            // In from the east, then north: the parked car stands just past the corner, on its left.
            objectAt("W", {12, 0, 0}, &pathGo);
        }
        objectAt("W0", {0, 0, 0}, &pathGo);
        objectAt("W1", {0, 0, 90}, &pathGo);
        GameObject& traffic = objectAt("Traffic", {0, 0, 0});
        traffic.setLayer(game::playerTriggersCar::TrafficLayer);
        auto& box = addBox(traffic, {1.9f, 1.6f, 4.4f});
        // The ground's top is at y 0. Centred at 0.9 and 1.6 m tall, the box begins 0.1 m above
        // it, so the ground does not count as a contact.
        box.setCenter({0, 0.9f, 0});
        traffic.addComponent<engine::Rigidbody>().setIsKinematic(true);
        auto& mover = traffic.addComponent<engine::PathMover>();
        mover.setLoop(false);
        mover.setSpeed(8);
        mover.setTurnSpeed(140);
        mover.setPath(&path);
        mover.setStartPoint(0);
        auto& car = traffic.addComponent<game::trafficCar>();
        // The mask holds layer 9 alone, the layer given to the parked car, so the ground cannot
        // make the bumper stop.
        car.blockMask = engine::LayerMask::of({9});
        const float parkedZ = c.corner ? 10.0f : 30.0f;
        GameObject& parked = objectAt("Parked", {c.aside, 0.8f, parkedZ});
        parked.setLayer(9);
        addBox(parked, {1.9f, 1.4f, 4.5f});
        parked.addComponent<engine::Rigidbody>().setMass(1200);
        mover.startMoving();
        // Six seconds at speed 8 are 48 m of route, enough to run past the parked car in each case
        // unless something halts the traffic.
        seconds(6);
        // The reference point lies at y 0, while the parked car's centre settles about 0.7 m up.
        // That height is part of the result, so the limit of 0.9 below leaves about 0.57 m of
        // shift along the ground.
        const float moved = (parked.transform().position() - Vector3{c.aside, 0, parkedZ}).magnitude();
        if (c.halts) {
            EXPECT_TRUE(car.stopped());
            EXPECT_EQ(car.collisions, 0) << "halted by the bumper, before the body touched";
            EXPECT_LT(moved, 0.9f) << "the standing car was shoved";
            // The gap runs from the parked car's rear, 30 - 2.25 = 27.75, to the traffic's nose,
            // 2.2 ahead of its centre. With the centre at z 24.55 the nose is at 26.75 and the gap
            // is 1 m.
            const float gap = 30 - 2.25f - (traffic.transform().position().z + 2.2f);
            EXPECT_GT(gap, 0.05f);
            EXPECT_LT(gap, 3.0f) << "it waits close behind";
            // The car drives off: the traffic goes on.
            parked.transform().setPosition({8, 0.8f, 30});
            seconds(1.5);
            EXPECT_FALSE(car.stopped());
            EXPECT_TRUE(mover.isMoving());
        } else {
            EXPECT_EQ(car.bumperStops, 0);
            EXPECT_EQ(car.collisions, 0);
            EXPECT_GT(traffic.transform().position().z, parkedZ + 5) << "it went past";
        }
        // All cases share one loaded scene, so each must clear its objects before the next builds
        // at the same spots. The frame afterwards lets the removal take effect.
        for (GameObject* go : {&ground, &pathGo, &traffic, &parked}) {
            engine::destroy(*go);
        }
        scene.frames(1);
    }
}

TEST_F(OpenWorld, TheFlyButtonNeedsTimeAndEnergy) {
    GameObject& car = GameObject::create("Plane");
    auto& fly = car.addComponent<game::airMode>();
    fly.maxTime = 1;
    fly.flyModPower = 1;
    // Energy must not refill, or the 0.09 set near the end could climb over the take-off limit
    // during the wait.
    fly.flyBar_increaseRate = 0;
    GameObject& wings = GameObject::create("Wings");
    wings.setActive(false);
    fly.wingColliders = &wings;
    auto ignored = [&] { return wings.activeSelf(); };
    // A press is one frame down and one frame up. Without the release, the next call would find
    // the button still held and no new press.
    auto press = [&] {
        engine::Input::system().setVirtualButton("fly", true);
        scene.frames(1);
        engine::Input::system().setVirtualButton("fly", false);
        scene.frames(1);
    };
    scene.frames(1);
    press();
    EXPECT_FALSE(fly.airMod) << "time has not passed maxTime";
    // Each wait of 1.2 s is longer than the maxTime of 1. In the last round this leaves the low
    // energy as the one reason to refuse.
    seconds(1.2);
    press();
    EXPECT_TRUE(fly.airMod);
    EXPECT_TRUE(ignored());
    seconds(1.2);
    press();
    EXPECT_FALSE(fly.airMod);
    EXPECT_FALSE(ignored());
    fly.flyModPower = 0.09f;
    seconds(1.2);
    press();
    EXPECT_FALSE(fly.airMod) << "0.095 of energy or less cannot take off";
}

// Flying by the controls alone: "fly" lifts the car to flyHeight above the ground it left at no less
// than flySpeed ahead, "Horizontal" turns it, "Vertical" down brings it lower, and "fly" again lands
// it (gravity takes it back to the ground).
TEST_F(OpenWorld, TheCarFliesTurnsDivesAndLandsByTheControls) {
    GameObject& ground = objectAt("Ground", {0, -0.5f, 0});
    // The ground reaches 200 m from the start in each direction. At speed 16 the roughly nine
    // seconds of flight and landing cover about 150 m, so the car still has ground beneath it when
    // it comes down.
    addBox(ground, {400, 1, 400});
    GameObject& car = objectAt("Plane", {0, 0.5f, 0});
    addBox(car, {1.8f, 1, 4});
    car.addComponent<engine::Rigidbody>().setMass(1200);
    auto& fly = car.addComponent<game::airMode>();
    fly.maxTime = 0.5f;
    fly.flyHeight = 10;
    fly.flySpeed = 16;
    // No energy is used up, so the flight ends when the test presses the button and not when the
    // bar runs out.
    fly.flyBar_decreaseRate = 0;
    auto& input = engine::Input::system();
    auto press = [&] {
        input.setVirtualButton("fly", true);
        scene.frames(1);
        input.setVirtualButton("fly", false);
        scene.frames(1);
    };
    const auto speed = [&] {
        const Vector3 v = car.getComponent<engine::Rigidbody>()->velocity();
        // Vertical speed is left out, so climbing or falling cannot pass for speed ahead.
        return Vector3{v.x, 0, v.z}.magnitude();
    };
    seconds(1);
    // The height is read after a second of settling, since the flight and landing checks are
    // measured from it.
    const float groundY = car.transform().position().y;
    press();
    ASSERT_TRUE(fly.airMod);
    seconds(4);
    EXPECT_NEAR(car.transform().position().y, groundY + 10, 1.0f) << "holds the wings' height";
    EXPECT_GE(speed(), 15.5f) << "keeps its flying speed";
    EXPECT_NEAR(car.transform().eulerAngles().x, 0, 1) << "level wings";

    const float yaw = car.transform().eulerAngles().y;
    input.setVirtualAxis("Horizontal", 1);
    seconds(1);
    input.setVirtualAxis("Horizontal", 0);
    // deltaAngle gives the shortest turn between two headings, so passing 360 does no harm: from
    // 350 to 50 is 60.
    EXPECT_NEAR(engine::Mathf::deltaAngle(yaw, car.transform().eulerAngles().y), 60, 6) << "turns at turnRate";

    input.setVirtualAxis("Vertical", -1);
    seconds(1.2);
    input.setVirtualAxis("Vertical", 0);
    // Flight holds about 10 m. A reading under 7 proves the dive, and one above 0.5 shows the car
    // is still in the air, so the landing below is a separate step.
    const float low = car.transform().position().y - groundY;
    EXPECT_LT(low, 7.0f) << "dives";
    EXPECT_GT(low, 0.5f);

    press();
    EXPECT_FALSE(fly.airMod);
    seconds(3);
    EXPECT_NEAR(car.transform().position().y, groundY, 0.3f) << "landed";
}

TEST_F(OpenWorld, WaterDrownsOnceAndLeavingABikeTriggerClosesTheLock) {
    GameObject& walker = mover("Walker", {0, 1, 0});
    walker.addComponent<game::playerTriggers>();
    GameObject& lockGo = GameObject::create("Lock");
    auto& lock = lockGo.addComponent<game::thisGameVehicleLock>();
    GameObject& ride = GameObject::create("Ride");
    ride.setActive(false);
    lock.rideButton = &ride;
    GameObject& bikes = GameObject::create("Bikes");
    lock.mainBikes = &bikes.transform();
    GameObject& bike = objectAt("Bike0", {20, 0, 0}, &bikes);
    // The trigger sits two levels below its bike, so the lock has to get from the collider it is
    // given up to the bike and its place under the parent.
    GameObject& frame = objectAt("Frame", {0, 0, 0}, &bike);
    GameObject& collider = objectAt("Collider", {0, 1, 0}, &frame);
    collider.setLayer(9);
    addBox(collider, {3, 3, 3}, true);
    trigger("NotACollider", "Untagged", {40, 1, 0}, 9);
    trigger("Water", "water", {60, 1, 0});
    scene.frames(2);

    moveTo(walker, {20, 1, 0});
    scene.frames(3);
    EXPECT_TRUE(ride.activeSelf()) << "bike 0 is always owned";
    // This move checks two things at once: leaving the bike closes the lock, and entering a
    // trigger on the same layer under another name does not open it again.
    moveTo(walker, {40, 1, 0});
    scene.frames(3);
    EXPECT_FALSE(ride.activeSelf()) << "leaving the bike's trigger hides the ride button";
    EXPECT_EQ(lock.indexFound, -1) << "a layer 9 trigger with another name starts no bike check";

    // In, out and in again takes four frames, about 0.07 s, so the second entry comes before the
    // first drowning is due at 0.12 s. Two drownings are then under way, and the single failure
    // event shows that the later one did nothing.
    moveTo(walker, {60, 1, 0});
    scene.frames(1);
    moveTo(walker, {0, 1, 0});
    scene.frames(1);
    moveTo(walker, {60, 1, 0});
    scene.frames(2);
    EXPECT_FALSE(gameController::GamePlayOver) << "drowning comes 0.12 s after the step in";
    seconds(0.3);
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_TRUE(scene.log.contains("drowned"));
    EXPECT_EQ(scene.eventCount("Level_Failed"), 1) << "the second drowning call finds the level over";
}

TEST_F(OpenWorld, OnFootTheCarIsParkedWithItsTankHeldAndTheDrivingGaugesAway) {
    auto& fuel = GameObject::create("Fuel").addComponent<game::fuelHandling>();
    GameObject& car = kitCar("Car", {0, 1, 0});
    auto& wings = car.addComponent<game::airMode>();
    GameObject& fuelBar = GameObject::create("FuelBar");
    GameObject& flyBar = GameObject::create("FlyBar");
    GameObject& root = GameObject::create("Switch");
    root.setActive(false);
    auto& sw = root.addComponent<game::vehicleSwitchGame>();
    sw.vehicles_ = {&car, nullptr};
    // The level being played is put on the list, which is what makes the switch start on foot. The
    // second vehicle slot stays empty.
    sw.onFootLevels = {game::playerPrefz::getCurrentLevel(1)};
    sw.onFootHidden = {&fuelBar, &flyBar};
    root.setActive(true);
    scene.frames(2);
    ASSERT_EQ(sw.stage(), game::vehicleSwitchGame::Stage::OnFoot);
    // The tank is read once the on-foot stage is confirmed, so the five seconds that follow are
    // measured entirely in that stage.
    const float tank = fuel.currentfuel;
    seconds(5);
    EXPECT_FLOAT_EQ(fuel.currentfuel, tank) << "nobody drives, nothing drains";
    EXPECT_FALSE(fuelBar.activeSelf());
    EXPECT_FALSE(flyBar.activeSelf());
    EXPECT_FALSE(wings.enabled()) << "the walker's fly key does not lift the parked car";
}

// There is no fixture here, so the test makes its own engine before creating objects. The limb
// hangs straight down with two bones of 0.5, a reach of 1.
TEST(GenericIksSolve, TheLimbReachesATargetWithinReachAndPointsAtOneBeyond) {
    engine::Engine engine;
    GameObject& upper = GameObject::create("Upper");
    GameObject& lower = objectAt("Lower", {0, -0.5f, 0}, &upper);
    GameObject& end = objectAt("End", {0, -0.5f, 0}, &lower);
    // The distance is sqrt(0.09 + 0.36 + 0.04) = 0.7, within the reach of 1, so the end must
    // arrive and the joint must bend.
    const Vector3 target(0.3f, -0.6f, 0.2f);
    game::GenericIks::solveTwoBone(upper.transform(), lower.transform(), end.transform(), target);
    EXPECT_LT(Vector3::distance(end.transform().position(), target), 0.01f);
    EXPECT_NEAR(Vector3::distance(upper.transform().position(), lower.transform().position()), 0.5f, 1e-4)
        << "bone lengths are kept";

    // At about 3 away this is out of reach. The limb, still bent from the first solve, has to
    // straighten to its full length of 1 and point at the target within about 2.6 degrees.
    const Vector3 far(0, -3, 0.1f);
    game::GenericIks::solveTwoBone(upper.transform(), lower.transform(), end.transform(), far);
    const Vector3 dir = (end.transform().position() - upper.transform().position()).normalized();
    EXPECT_GT(Vector3::dot(dir, far.normalized()), 0.999f);
    EXPECT_NEAR((end.transform().position() - upper.transform().position()).magnitude(), 1.0f, 0.01f);
}

} // namespace
