// Route followers and bikes: the AI car, the path mover, the bike kit and the minimap, driven
// through Engine::step on scenes built in code.

#include "tests/engine/VehicleFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace enginetest {
namespace {

// --- AI car ----------------------------------------------------------------------------------------

TEST_F(VehicleTest, AiCarDrivesItsRouteAndStopsWhenDisabled) {
    GameObject& route = GameObject::create("Route");
    auto& path = route.addComponent<engine::WaypointPath>();
    const Vector3 corners[] = {{0, 0, 40}, {40, 0, 40}, {40, 0, 0}, {0, 0, 0}};
    // The waypoints are children of the route object, which stays at the origin, so the positions
    // given here are world positions. They form a 40 m square centred on (20, 20).
    for (const Vector3& c : corners) {
        GameObject& wp = GameObject::create("wp");
        wp.transform().setParent(&route.transform(), false);
        wp.transform().setPosition(c);
    }
    CarController& car = makeCar("Taxi", {0, 0.7f, 0});
    // Player control is off, so the movement measured below has to come from the AI component.
    car.setCanControl(false);
    auto& ai = car.gameObject().addComponent<engine::AiCarController>();
    ai.setPath(&path);
    ai.setCurrentWaypoint(0);
    ai.setTargetSpeed(30);
    std::vector<int> visited;
    float furthest = 0;
    runFor(40, [&] {
        // Records an index when it differs from the last one noted, so a waypoint aimed at for
        // many frames takes one entry. With four corners, a fifth entry means the index has come
        // back to a corner it already had.
        if (visited.empty() || visited.back() != ai.currentWaypoint()) {
            visited.push_back(ai.currentWaypoint());
        }
        const Vector3 p = car.transform().position();
        // The larger of the x and z offsets from the square's centre. The route itself lies 20 m
        // from the centre, so the limit of 35 allows the car to swing 15 m wide of it; cutting
        // inside the square does not count against it.
        furthest = std::max({furthest, std::fabs(p.x - 20), std::fabs(p.z - 20)});
    });
    EXPECT_GE(visited.size(), 5u) << "went round the corners";
    EXPECT_LT(furthest, 35) << "kept near the route";
    // An up.y of 0.9 is a tilt of about 26 degrees, so the car must end on its wheels.
    EXPECT_GT(car.transform().up().y, 0.9f);

    ai.setEnabled(false);
    runFor(4);
    EXPECT_LT(std::fabs(car.speed()), 1.0f) << "no driver: parked";
}

TEST_F(VehicleTest, AiCarBrakesForWhatIsInItsWay) {
    GameObject& route = GameObject::create("Route");
    auto& path = route.addComponent<engine::WaypointPath>();
    // Both waypoints lie beyond the truck, so the route leads straight through it and reaching the
    // end of the path cannot be what stops the car.
    for (float z : {60.0f, 120.0f}) {
        GameObject& wp = GameObject::create("wp");
        wp.transform().setParent(&route.transform(), false);
        wp.transform().setPosition({0, 0, z});
    }
    GameObject& truck = box("Parked truck", {0, 1, 40}, {2.5f, 2, 8});
    // This layer has to match the obstacle mask given to the AI below, or the truck is not
    // something the car looks out for.
    truck.setLayer(13);
    CarController& car = makeCar("Taxi", {0, 0.7f, 0});
    car.setCanControl(false);
    auto& ai = car.gameObject().addComponent<engine::AiCarController>();
    ai.setPath(&path);
    ai.setTargetSpeed(40);
    ai.setObstacleMask(engine::LayerMask::of({13}));
    float furthest = 0;
    // Keeps the greatest z reached instead of the final one, so a car that ran into the truck and
    // rolled back would still fail the distance check.
    runFor(12, [&] { furthest = std::max(furthest, car.transform().position().z); });
    EXPECT_TRUE(ai.obstacleAhead());
    EXPECT_LT(std::fabs(car.speed()), 1.0f);
    // The truck's tail is at z = 36 and the car's nose 2.1 ahead of its centre.
    EXPECT_LT(furthest + 2.1f, 36.0f) << "stopped short of the truck";
    // Guards against a pass by a car that never set off: it would also have a speed near 0 and be
    // short of the truck.
    EXPECT_GT(furthest, 15.0f) << "drove up to it first";
}

// --- Path mover ---------------------------------------------------------------------------------

class PathMoverTest : public VehicleTest {
public:
    // Builds a closed square with waypoint 0 at the origin and the first leg along +z, then +x, -z
    // and -x. With a side of 10 the corners are (0,0,0), (0,0,10), (10,0,10) and (10,0,0), and a
    // lap is 40 m. The route object stays at the origin, so local and world positions agree.
    engine::WaypointPath& square(float side) {
        GameObject& route = GameObject::create("Square");
        auto& path = route.addComponent<engine::WaypointPath>();
        const Vector3 corners[] = {{0, 0, 0}, {0, 0, side}, {side, 0, side}, {side, 0, 0}};
        for (const Vector3& c : corners) {
            GameObject& wp = GameObject::create("wp");
            wp.transform().setParent(&route.transform(), false);
            wp.transform().setLocalPosition(c);
        }
        return path;
    }
};

TEST_F(PathMoverTest, LoopsItsPathFacingTheWayItGoes) {
    engine::WaypointPath& path = square(10);
    GameObject& walker = GameObject::create("Walker");
    auto& mover = walker.addComponent<engine::PathMover>();
    mover.setSpeed(10);
    mover.setPath(&path);
    mover.setStartPoint(0);
    // No step has run yet: setting the start point places the object at once.
    EXPECT_LT(Vector3::distance(walker.transform().position(), {0, 0, 0}), 1e-5f);
    // A lap of 40 m at 10 m/s takes 4 s.
    runFor(1.0);
    // 10 m covered, which is waypoint 1. The 0.25 m allowed is 25 ms of travel at this speed, room
    // for the clock to land a little off the corner.
    EXPECT_LT(Vector3::distance(walker.transform().position(), {0, 0, 10}), 0.25f);
    runFor(0.5);
    // After 1.5 s the walker has gone 15 m and is half-way along the leg towards +x, well clear of
    // the corner where its heading changes.
    EXPECT_GT(Vector3::dot(walker.transform().forward(), {1, 0, 0}), 0.99f) << "faces along the second leg";
    runFor(6.7);
    // 1.0 + 0.5 + 6.7 = 8.2 s, or 82 m: two laps of 40 m and 2 m along the first leg again.
    EXPECT_EQ(mover.laps(), 2);
    EXPECT_TRUE(mover.isMoving());
    EXPECT_LT(Vector3::distance(walker.transform().position(), {0, 0, 2}), 0.25f) << "into its third lap";
}

TEST_F(PathMoverTest, StartPointStopAndEnd) {
    engine::WaypointPath& path = square(10);
    GameObject& car = GameObject::create("Traffic");
    car.addComponent<BoxCollider>();
    // Kinematic, so gravity and contacts do not move the body and its position comes from the
    // mover alone.
    car.addComponent<Rigidbody>().setIsKinematic(true);
    auto& mover = car.addComponent<engine::PathMover>();
    mover.setPath(&path);
    mover.setSpeed(10);
    mover.setStartPoint(6); // wraps to waypoint 2
    EXPECT_LT(Vector3::distance(car.transform().position(), {10, 0, 10}), 1e-5f);
    // The target is the waypoint after the one the object was placed on.
    EXPECT_EQ(mover.targetWaypoint(), 3);
    mover.stopMoving();
    // At 10 m/s a mover that ignored the stop would be a whole side further on by now.
    runFor(1);
    EXPECT_LT(Vector3::distance(car.transform().position(), {10, 0, 10}), 1e-5f);

    mover.setLoop(false);
    mover.startMoving();
    // The last leg, from waypoint 2 to 3, takes 1 s. The other two seconds show that the mover
    // stays at the end: with looping on it would have covered 30 m and be at (0, 0, 10).
    runFor(3);
    EXPECT_TRUE(mover.reachedEnd());
    EXPECT_FALSE(mover.isMoving());
    EXPECT_LT(Vector3::distance(car.transform().position(), {10, 0, 0}), 1e-4f);
}

TEST_F(PathMoverTest, DegeneratePathsLeaveTheObjectInPlace) {
    GameObject& route = GameObject::create("Empty");
    auto& path = route.addComponent<engine::WaypointPath>();
    GameObject& walker = GameObject::create("Walker");
    walker.transform().setPosition({3, 0, 3});
    auto& mover = walker.addComponent<engine::PathMover>();
    mover.setPath(&path);
    // The path has no waypoints here, so there is no count to wrap the index 2 by and no position
    // to move to; the call must leave the object alone.
    mover.setStartPoint(2);
    runFor(0.5);
    EXPECT_LT(Vector3::distance(walker.transform().position(), {3, 0, 3}), 1e-6f);
    // Two waypoints on top of each other must not hang the mover.
    for (int i = 0; i < 2; ++i) {
        GameObject& wp = GameObject::create("wp");
        wp.transform().setParent(&route.transform(), false);
        wp.transform().setPosition({5, 0, 5});
    }
    // The waypoints were added after setPath, so the mover has to find them through the path it
    // already holds. Both are at (5, 0, 5), so the object jumps there and a lap has no length to
    // use up the step's distance.
    mover.setStartPoint(0);
    runFor(0.5);
    EXPECT_LT(Vector3::distance(walker.transform().position(), {5, 0, 5}), 1e-6f);
}

// --- Bike kit ----------------------------------------------------------------------------------

TEST_F(VehicleTest, BikeStaysUprightDrivingStraightAndLeansIntoTurns) {
    BikeController& bike = makeBike("Bike", {0, 0.8f, 0});
    // Gives the suspension time to settle from the drop before the lean is read.
    runFor(1);
    EXPECT_LT(std::fabs(bike.leanAngle()), 5) << "stands on its two wheels";
    drive(0, 1);
    float worstLean = 0;
    // Takes the worst lean over the whole run, so a wobble that has died down by the end still
    // counts.
    runFor(4, [&] { worstLean = std::max(worstLean, std::fabs(bike.leanAngle())); });
    EXPECT_LT(worstLean, 8);
    EXPECT_GT(bike.speed(), 30);
    EXPECT_GT(bike.transform().position().z, 20);

    // The heading is taken after the straight run, so the turn is measured from where the bike
    // really points.
    const float before = heading(bike.transform());
    float leanInTurn = 0;
    float lowestUp = 1;
    drive(0.6f, 0.5f);
    runFor(3, [&] {
        // The signed angle is used here, with a right lean positive. A bike leaning out of the
        // turn would leave the maximum at 0 and fail.
        leanInTurn = std::max(leanInTurn, bike.leanAngle());
        lowestUp = std::min(lowestUp, bike.transform().up().y);
    });
    // deltaAngle gives the signed shortest difference, so a heading that passes 360 still reads as
    // a right turn: from 350 to 30 is 40, not -320.
    const float turned = engine::Mathf::deltaAngle(before, heading(bike.transform()));
    EXPECT_GT(turned, 25) << "turned right";
    EXPECT_GT(leanInTurn, 3) << "leans into a right turn";
    // cos 50 degrees is about 0.64. Since lowestUp holds the minimum of the run, the tilt stayed
    // below 50 degrees throughout the turn.
    EXPECT_GT(lowestUp, std::cos(50 * engine::Mathf::Deg2Rad)) << "did not fall over";

    drive(0, 0.5f);
    runFor(3);
    EXPECT_LT(std::fabs(bike.leanAngle()), 8) << "straightens up again";
}

TEST_F(VehicleTest, BikeRecoversAfterAKnock) {
    BikeController& bike = makeBike("Bike", {0, 0.8f, 0});
    runFor(0.5);
    drive(0, 1);
    runFor(2);
    auto* body = bike.getComponent<Rigidbody>();
    // Replaces the body's spin with a roll of 3 rad/s, about 172 degrees per second, around the
    // bike's own forward axis. Left uncorrected, that would lay it on its side in about half a
    // second.
    body->setAngularVelocity(bike.transform().forward() * 3.0f);
    runFor(2);
    EXPECT_LT(std::fabs(bike.leanAngle()), 10);
    // The throttle is still held from before the knock, so the bike must have kept riding while it
    // righted itself.
    EXPECT_GT(bike.speed(), 10);
}

TEST_F(VehicleTest, BikeControlModeNoneOrDisabledGivesNoInput) {
    BikeController& bike = makeBike("Bike", {0, 0.8f, 0});
    auto* control = bike.getComponent<BikeControl>();
    control->setControlMode(BikeControl::None);
    runFor(0.5);
    // The throttle is set once and stays held to the end of the test. What changes after this is
    // the control's mode and whether it is enabled.
    drive(0, 1);
    runFor(2);
    EXPECT_LT(std::fabs(bike.speed()), 1);
    control->setControlMode(BikeControl::Touch);
    runFor(2);
    EXPECT_GT(bike.speed(), 10) << "the touch set reads the on-screen axes";
    control->setEnabled(false);
    runFor(4);
    EXPECT_LT(std::fabs(bike.speed()), 1) << "no input: the bike brakes to a halt";
}

TEST_F(VehicleTest, RiderAnimationFollowsTheBike) {
    engine::registerAnimTypes(engine().types());
    engine::AnimSystem::install(engine(), K9_CONTENT_DIR);
    // The controller declares the four parameters read back below. Its one state has no clip, so
    // the clip loader can return an empty reference.
    auto controller = engine::AnimatorController::parse(
        engine::Json::parse(R"({
          "parameters": {"Speed": {"type": "float"}, "Lean": {"type": "float"}, "Steer": {"type": "float"},
                         "Grounded": {"type": "bool"}},
          "layers": [{"name": "Base", "defaultState": "Ride", "states": {"Ride": {}}}]})"),
        "Rider", "Rider.json", [](const std::string&) { return engine::AssetRef<engine::AnimationClip>(); });
    BikeController& bike = makeBike("Bike", {0, 0.8f, 0});
    // The rider sits under the bike, as the seating hand-over leaves it; the component finds the bike
    // above itself.
    GameObject& rider = GameObject::create("Rider");
    rider.transform().setParent(&bike.transform(), false);
    auto& animator = rider.addComponent<engine::Animator>();
    animator.setController(controller);
    auto& anim = rider.addComponent<engine::BikeRiderAnimation>();
    anim.setPlayer(&rider);
    runFor(0.5);
    drive(0, 1);
    runFor(2);
    EXPECT_NEAR(animator.getFloat("Speed"), bike.speed(), 2.0f);
    EXPECT_GT(animator.getFloat("Speed"), 20);
    EXPECT_TRUE(animator.getBool("Grounded"));
    EXPECT_NEAR(animator.getFloat("Lean"), 0, 0.1f);
    drive(0.5f, 0.5f);
    runFor(1);
    EXPECT_GT(animator.getFloat("Steer"), 0);
    // Lean is a fraction with right positive, not an angle in degrees, hence the upper limit of 1
    // below.
    EXPECT_GT(animator.getFloat("Lean"), 0.02f) << "leaning into the right turn";
    EXPECT_LE(animator.getFloat("Lean"), 1.0f);
}

// --- Minimap -------------------------------------------------------------------------------------

class MinimapTest : public VehicleTest {
public:
    // The frame is 100 x 100 pixels with its centre at (100, 70). An orthographic size of 10 is
    // half the height in metres, so 20 m fill 100 pixels and one metre is 5 pixels. The expected
    // numbers in the tests rest on this.
    MinimapTest() {
        target.transform().setPosition({10, 0, 20});
        map = &GameObject::create("Minimap").addComponent<engine::Minimap>();
        map->setTarget(&target.transform());
        map->setOrthographicSize(10);
        map->setScreenRect({50, 20, 100, 100});
    }
    // Created by a member initialiser, which runs after the VehicleTest base is built and before
    // the constructor body above uses it.
    GameObject& target = GameObject::create("Player");
    engine::Minimap* map = nullptr;
};

TEST_F(MinimapTest, WorldPointsMapToTheFrame) {
    struct Case {
        float yaw;
        Vector3 world;
        Vector2 screen;
    };
    const Case cases[] = {
        {0, {10, 0, 20}, {100, 70}},  // the target: centre
        {0, {10, 5, 30}, {100, 20}},  // 10 m ahead (+z), any height: top edge
        {0, {15, 0, 20}, {125, 70}},  // 5 m to the right
        {0, {5, 0, 15}, {75, 95}},    // behind and left
        {90, {20, 0, 20}, {100, 20}}, // heading +x: +x is map-up
        {90, {10, 0, 15}, {125, 70}}, // and -z is map-right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yaw << " " << c.world.x << "," << c.world.z);
        target.transform().setRotation(Quaternion::euler(0, c.yaw, 0));
        // For example (15, 0, 20) is 5 m to the right of the target: 100 + 5 * 5 = 125. Screen y
        // runs down, so a point ahead of the target gets a smaller y.
        const Vector2 s = map->worldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
    }
    map->setRotateWithTarget(false);
    // The target still has the yaw of 90 from the last case. Without rotation, 10 m along +x is 50
    // pixels right of the centre; with it the point would be at x = 100.
    EXPECT_NEAR(map->worldToScreen({20, 0, 20}).x, 150, 1e-3f) << "north-up ignores the heading";
    // 11 m from the target is outside the half height of 10 m, so there is no position on the map.
    EXPECT_FALSE(map->worldToMapNormalized({10, 0, 31}).has_value());
    ASSERT_TRUE(map->worldToMapNormalized({10, 0, 29}).has_value());
    // 9 m up the map is 0.5 + 9 / 20 = 0.95. Normalized y grows upwards, unlike screen y.
    EXPECT_NEAR(map->worldToMapNormalized({10, 0, 29})->y, 0.95f, 1e-5f);
}

TEST_F(MinimapTest, WideFrameShowsMoreAcross) {
    map->setScreenRect({0, 0, 200, 100});
    EXPECT_FLOAT_EQ(map->aspect(), 2);
    EXPECT_TRUE(map->worldToMapNormalized({28, 0, 20}).has_value())
        << "18 m across fits a half width of 20 m";
    // The scale stays at 5 pixels per metre, as the height still spans 20 m: 100 + 20 * 5 = 200,
    // the right edge.
    EXPECT_NEAR(map->worldToScreen({30, 0, 20}).x, 200, 1e-3f);
}

TEST_F(MinimapTest, MarkersShowHideAndClamp) {
    auto& near = GameObject::create("Thief").addComponent<engine::MapMarker>();
    near.transform().setPosition({12, 0, 20});
    near.setColor({1, 0, 0, 1});
    auto& far = GameObject::create("Goal").addComponent<engine::MapMarker>();
    far.transform().setPosition({10, 0, 80});
    auto& hidden = GameObject::create("Hidden").addComponent<engine::MapMarker>();
    hidden.transform().setPosition({10, 0, 20});
    hidden.hide();
    runFor(0.04);

    auto shown = map->visibleMarkers();
    // The far marker is 60 m away and not clamped, and the hidden one is switched off although it
    // stands right at the target.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].marker, &near);
    EXPECT_NEAR(shown[0].screen.x, 110, 1e-3f);
    EXPECT_EQ(shown[0].color.r, 1);
    EXPECT_FALSE(hidden.isShown());

    far.setClampToEdge(true);
    hidden.show();
    // The marker of an inactive object drops out of the list, without a step in between.
    near.gameObject().setActive(false);
    shown = map->visibleMarkers();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].marker, &far);
    EXPECT_TRUE(shown[0].clamped);
    EXPECT_NEAR(shown[0].screen.x, 100, 1e-3f);
    EXPECT_NEAR(shown[0].screen.y, 20, 1e-3f) << "pinned to the top edge, straight ahead";
    EXPECT_EQ(shown[1].marker, &hidden);
}

TEST_F(MinimapTest, ViewSitsAboveTheTargetLookingDown) {
    map->setHeight(50);
    target.transform().setRotation(Quaternion::euler(0, 90, 0));
    // The view is placed during a step, so the new height and heading show up on the transform
    // after this.
    runFor(0.04);
    const engine::Transform& view = map->transform();
    EXPECT_LT(Vector3::distance(view.position(), {10, 50, 20}), 1e-4f);
    EXPECT_LT(Vector3::distance(view.forward(), {0, -1, 0}), 1e-4f);
    EXPECT_LT(Vector3::distance(view.up(), {1, 0, 0}), 1e-4f) << "screen-up is the target's heading";
    EXPECT_EQ(engine::Minimap::shownMinimaps().size(), 1u);
    // Disabling takes the map off the shared list at once, before another step.
    map->setEnabled(false);
    EXPECT_TRUE(engine::Minimap::shownMinimaps().empty());
}

} // namespace
} // namespace enginetest
