// The bike chase: its level table is read at every current() call, the riders go out on the routes
// of their level with its speed and health, the aim keeps to the nearest rider still up, and a level
// passes once when its riders are down (one up to level 8, two from level 9).
#include "tests/game/core/SpineScene.h"

#include "game/core/gameController.h"
#include "game/core/playerPrefz.h"
#include "game/core/timeController.h"
#include "game/missions/lookAtScript.h"
#include "game/modes/chaseBikeHealth.h"
#include "game/modes/controllerBikes.h"
#include "game/modes/levelDesignBikes.h"

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/PathMover.h"
#include "engine/vehicles/WaypointPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::GameObject;

// Creates an object and hangs it under the parent by its local transform. Tests that need a world
// position set it afterwards.
GameObject& child(GameObject& parent, const std::string& name) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    return go;
}

// Fixture that builds a whole chase in open(): routes, level table, player with gun, and two
// riders under one controller. The tests then act on the riders through damage() and on the chase
// through enemyDown(), and read the result from the label, the movers and the game state.
class BikeChaseTest : public ::testing::Test {
protected:
    // The spine's test scene at `lvl` with eight routes, two riders and a nine-level table whose
    // speed and health rise with the level (speed = level, health = 10 x level).
    void open(int lvl) {
        // The level is stored first, because the table and the controller built below pick their
        // entry and routes by it.
        scene.load(lvl);
        GameObject& routes = GameObject::create("Routes");
        for (int r = 0; r < 8; ++r) {
            GameObject& route = child(routes, "Route" + std::to_string(r));
            route.addComponent<engine::WaypointPath>();
            for (int w = 0; w < 2; ++w) {
                // Each route is a straight line of 50 m along z, and the routes lie 10 m apart on
                // x. The number in a route's name equals its child index, which routeOf() depends
                // on.
                child(route, "P" + std::to_string(w)).transform().setPosition({r * 10.0f, 0, w * 50.0f});
            }
        }
        GameObject& table = GameObject::create("Designer");
        designer = &table.addComponent<game::levelDesignBikes>();
        for (int l = 1; l <= 9; ++l) {
            // Entries are pushed in level order, so level 5 finds health 50 and speed 5 at index
            // 4. Every level has its own values, so reading the wrong entry shows up.
            designer->levelData.push_back({true, 30 + l, 10 * l, static_cast<float>(l)});
        }
        GameObject& player = GameObject::create("Player");
        GameObject& gun = child(player, "Gun");
        GameObject& label = GameObject::create("Label");
        GameObject& go = GameObject::create("Riders");
        // The controller's object stays off until all its references are set; switching it on
        // further down is what starts the chase.
        go.setActive(false);
        for (int i = 0; i < 2; ++i) {
            GameObject& rider = child(go, "Rider" + std::to_string(i + 1));
            rider.addComponent<engine::PathMover>();
            riders[i] = &rider.addComponent<game::chaseBikeHealth>();
            // Both riders start hidden, so an active rider in a test is one the controller sent
            // out.
            rider.setActive(false);
        }
        chase = &go.addComponent<game::controllerBikes>();
        chase->Player = &player.transform();
        chase->lookScr = &gun.addComponent<game::lookAtScript>();
        chase->parentWayps = &routes.transform();
        chase->lDesigner = designer;
        chase->veh = &label.addComponent<engine::Text>();
        // The order matters: up to level 8 the first entry is the one that rides.
        chase->activeBikes = {&riders[0]->transform(), &riders[1]->transform()};
        chase->startB = true;
        go.setActive(true);
        scene.frames(1);
    }
    std::string label() const { return chase->veh->text(); }
    engine::PathMover& mover(int i) const { return *riders[i]->gameObject().getComponent<engine::PathMover>(); }
    // Cuts the five letters of "Route" from the name, so "Route2" gives 2. The rider must already
    // have been given a path, or there is no name to read.
    int routeOf(int i) const {
        const std::string name = mover(i).path()->gameObject().name();
        return std::stoi(name.substr(5));
    }

    spine_test::SpineScene scene;
    game::levelDesignBikes* designer = nullptr;
    game::controllerBikes* chase = nullptr;
    game::chaseBikeHealth* riders[2] = {nullptr, nullptr};
};

TEST_F(BikeChaseTest, TheTableAnswersForTheLevelStoredAtEachCall) {
    open(2);
    EXPECT_EQ(designer->levelNo, 2);
    EXPECT_EQ(designer->current().health, 20);
    // The stored level changes under a running table, so a value cached at the start would still
    // answer 20.
    game::playerPrefz::setCurrentLevel(1, 5);
    EXPECT_EQ(designer->current().health, 50) << "read again, not kept from the start";
    EXPECT_FLOAT_EQ(designer->current().speed, 5);
    // The table ends at level 9, so 12 has no entry; the lookup then yields default values and a
    // log line instead of reading past the end.
    game::playerPrefz::setCurrentLevel(1, 12);
    EXPECT_EQ(designer->current().health, game::bikeLevelData{}.health) << "past the table: the default entry";
    EXPECT_TRUE(scene.log.contains("no entry for level 12"));
}

TEST_F(BikeChaseTest, UpToLevelEightOneRiderOnTheLevelsRoutePassesWhenDowned) {
    open(3);
    EXPECT_TRUE(riders[0]->gameObject().activeSelf());
    EXPECT_FALSE(riders[1]->gameObject().activeSelf());
    EXPECT_EQ(routeOf(0), 2) << "route child level - 1";
    EXPECT_FLOAT_EQ(mover(0).speed(), 3);
    EXPECT_FLOAT_EQ(riders[0]->totalHealth, 30);
    EXPECT_EQ(label(), "0/1");
    // 29 of 30 points leave the rider up with 1. The next hit of 5 overshoots zero, which must
    // count as down too.
    riders[0]->damage(29);
    EXPECT_FALSE(riders[0]->isDead);
    riders[0]->damage(5);
    EXPECT_TRUE(riders[0]->isDead);
    EXPECT_FALSE(mover(0).isMoving()) << "a downed rider stops";
    // The down is reported to the chase by its own call, which moves the label and starts the wait
    // for the pass.
    chase->enemyDown();
    EXPECT_EQ(label(), "1/1");
    // At 60 frames a second this is 1 s, short of the 1.5 s delay; the next 60 frames bring it to
    // 2 s, past it.
    scene.frames(60);
    EXPECT_FALSE(game::gameController::GamePlayOver) << "the pass comes 1.5 s later";
    scene.frames(60);
    EXPECT_TRUE(game::gameController::GamePlayOver);
    EXPECT_EQ(scene.eventCount("Level_Complete"), 1);
}

TEST_F(BikeChaseTest, FromLevelNineTwoRidersFromTheTwoHalvesOfTheRoutesAndBothMustGoDown) {
    open(9);
    EXPECT_EQ(label(), "0/2");
    // This must stop the test on failure, as routeOf() below dereferences the path of both riders.
    ASSERT_TRUE(riders[0]->gameObject().activeSelf() && riders[1]->gameObject().activeSelf());
    // Eight routes split into 0 to 3 and 4 to 7. The exact route within a half is left open, so
    // only the bounds are checked.
    EXPECT_LT(routeOf(0), 4);
    EXPECT_GE(routeOf(1), 4);
    EXPECT_LT(routeOf(1), 8);
    chase->enemyDown();
    // 150 frames are 2.5 s, longer than the pass delay, so a pass wrongly started by the first
    // down would have shown by now.
    scene.frames(150);
    EXPECT_EQ(label(), "1/2");
    EXPECT_FALSE(game::gameController::GamePlayOver) << "one of two is not enough";
    chase->enemyDown();
    scene.frames(150);
    EXPECT_EQ(label(), "2/2");
    EXPECT_TRUE(game::gameController::GamePlayOver);
    EXPECT_EQ(scene.eventCount("Level_Complete"), 1) << "passed once";
}

TEST_F(BikeChaseTest, TheAimKeepsToTheNearestRiderStillUp) {
    // Level 9 is needed here to have two riders up at once.
    open(9);
    // Both riders are halted so that the positions set next hold while the controller measures its
    // distances.
    mover(0).stopMoving();
    mover(1).stopMoving();
    riders[0]->transform().setPosition({0, 0, 5});
    riders[1]->transform().setPosition({0, 0, 20});
    scene.frames(1);
    EXPECT_EQ(chase->lookScr->target.get(), &riders[0]->transform());
    EXPECT_NEAR(chase->dist, 5, 0.01);
    // Far above the 90 points of level 9, so one hit surely downs the nearer rider. Although it is
    // still closest, the aim has to move on.
    riders[0]->damage(1000);
    scene.frames(2);
    EXPECT_EQ(chase->lookScr->target.get(), &riders[1]->transform()) << "the downed one is left";
}

} // namespace
