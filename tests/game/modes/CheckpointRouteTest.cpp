// The checkpoint route: one bin at a time behind the marker, the frozen truck during a stop, the cash
// per stop, the drop-offs of the alternating levels with their extra time, and the reset every 30.
#include "tests/game/core/SpineScene.h"

#include "game/core/playerPrefz.h"
#include "game/core/timeController.h"
#include "game/missions/lookAtScript.h"
#include "game/modes/checkpoints_game.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using engine::GameObject;
using engine::Vector3;
using game::checkpoints_game;

// Fixture for a route of bins, a truck, two markers and the displays around them. A test calls
// inTrigger() to stand for the truck's arrival, then runs frames until the stop ends. The route
// hands out one target at a time, so most tests first let 20 frames pass to get a current bin.
class CheckpointRouteTest : public ::testing::Test {
protected:
    void open(int level, int bins = 30) {
        scene.load(level);
        // The bins exist before the route is switched on, so it can gather them into allBins when
        // it starts.
        for (int i = 0; i < bins; ++i) {
            GameObject& bin = GameObject::create("Bin" + std::to_string(i));
            bin.setTag("dustbin");
            bin.transform().setPosition({static_cast<float>(i) * 10, 0, 0});
            // The quarter turn makes a bin's own right and forward differ from the world axes, so
            // a marker offset taken along the wrong axes would miss its expected place.
            bin.transform().setEulerAngles({0, 90, 0});
        }
        GameObject& truckGo = GameObject::create("Truck");
        truckGo.addComponent<engine::BoxCollider>();
        truck = &truckGo.addComponent<engine::Rigidbody>();
        // Without gravity the truck does not sink, and its kinematic flag is the only thing the
        // stops are seen to change.
        truck->setUseGravity(false);
        GameObject& routeGo = GameObject::create("Route");
        // Activated only after the truck, markers, arrow, texts and stop counts are assigned, so
        // the route starts with all of them.
        routeGo.setActive(false);
        route = &routeGo.addComponent<checkpoints_game>();
        route->truck = truck;
        marker1 = &GameObject::create("CheckPoint1");
        marker2 = &GameObject::create("CheckPoint2");
        marker2->transform().setPosition({-50, 0, 0});
        route->checkPoint1 = marker1;
        route->checkPoint2 = marker2;
        arrow = &GameObject::create("Arrow");
        GameObject& aim = GameObject::create("Aim");
        aim.transform().setParent(&arrow->transform(), false);
        look = &aim.addComponent<game::lookAtScript>();
        // The aim begins on the pick-up marker; the level 2 test watches it switch to the drop-off
        // and back.
        look->target = &marker1->transform();
        route->Arrow = arrow;
        anim = &GameObject::create("Emptying");
        anim->setActive(false);
        route->animTruck = anim;
        extra = &GameObject::create("ExtraTime");
        extra->setActive(false);
        route->ExtraTimeText = extra;
        route->scoreText = &GameObject::create("Score").addComponent<engine::Text>();
        route->cashText = &GameObject::create("Cash").addComponent<engine::Text>();
        // The first entry belongs to level 1, which therefore passes at the fifth stop.
        route->stopsToPass = {5, 3};
        routeGo.setActive(true);
        scene.frames(1);
    }
    // Runs a stop to its end.
    void stopAt() {
        route->inTrigger();
        // 300 frames are 5 s, enough to outlast the 4 s freeze of a pick-up, so the next call
        // starts a new stop and is not ignored as a second arrival.
        scene.frames(5 * 60);
    }

    spine_test::SpineScene scene;
    checkpoints_game* route = nullptr;
    engine::Rigidbody* truck = nullptr;
    GameObject* marker1 = nullptr;
    GameObject* marker2 = nullptr;
    GameObject* arrow = nullptr;
    GameObject* anim = nullptr;
    GameObject* extra = nullptr;
    game::lookAtScript* look = nullptr;
};

TEST_F(CheckpointRouteTest, TheFirstTargetIsShownAfterAFifthOfASecondBesideItsBin) {
    open(1);
    EXPECT_EQ(checkpoints_game::mode, 1);
    EXPECT_EQ(route->allBins.size(), 30u);
    // One frame has already run off the clock in open(), hence the tolerance.
    EXPECT_NEAR(game::timeController::time, 180, 0.1) << "level 1 runs 180 s";
    EXPECT_FALSE(marker2->activeSelf());
    EXPECT_EQ(route->currentBin.db.get(), nullptr);
    // 20 frames are a third of a second, just past the fifth of a second after which the first bin
    // is chosen. Before that currentBin is null.
    scene.frames(20);
    ASSERT_NE(route->currentBin.db.get(), nullptr);
    engine::Transform& bin = *route->currentBin.db;
    EXPECT_TRUE(bin.gameObject().activeSelf()) << "the target bin alone is shown";
    int shown = 0;
    for (const auto& b : route->allBins) {
        shown += b.db->gameObject().activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
    // The marker belongs 5 m to the bin's right and 1.2 m ahead of it, measured along the bin's
    // own axes.
    const Vector3 want = bin.position() + bin.right() * 5 + bin.forward() * 1.2f;
    EXPECT_LT((marker1->transform().position() - want).magnitude(), 1e-4f);
}

TEST_F(CheckpointRouteTest, APickUpFreezesTheTruckForFourSecondsAndPaysTwentyToFortyNine) {
    open(1);
    scene.frames(20);
    // Remembered before the stop, because the route picks another bin when the stop ends.
    engine::Transform* first = route->currentBin.db.get();
    const int cash = game::playerPrefz::getCash();
    route->inTrigger();
    EXPECT_TRUE(truck->isKinematic());
    route->inTrigger();
    EXPECT_EQ(route->score, 1) << "a second arrival during the stop counts nothing";
    EXPECT_TRUE(anim->activeSelf());
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_FALSE(first->gameObject().activeSelf());
    // 3 s into the stop the truck must still be held; 70 more frames make 4.17 s, just past the
    // release at 4 s.
    scene.frames(3 * 60);
    EXPECT_TRUE(truck->isKinematic());
    scene.frames(70);
    EXPECT_FALSE(truck->isKinematic());
    EXPECT_FALSE(anim->activeSelf());
    EXPECT_TRUE(marker1->activeSelf());
    EXPECT_NE(route->currentBin.db.get(), first);
    const int paid = game::playerPrefz::getCash() - cash;
    EXPECT_GE(paid, 20);
    // The upper end is excluded: a pick-up pays 49 at most.
    EXPECT_LT(paid, 50);
    EXPECT_EQ(route->cashText->text(), std::to_string(cash + paid) + "$");
    EXPECT_EQ(route->scoreText->text(), "1");
}

TEST_F(CheckpointRouteTest, LevelTwoAlternatesWithADropOffThatAddsTimeAndPaysUpTo99) {
    open(2);
    EXPECT_NEAR(game::timeController::time, 220, 0.1);
    scene.frames(20);
    // The first stop is an ordinary pick-up, and finishing it puts the route into state 2, the
    // drop-off.
    stopAt();
    EXPECT_EQ(checkpoints_game::state, 2);
    EXPECT_TRUE(marker2->activeSelf());
    EXPECT_EQ(look->target.get(), &marker2->transform());
    // Cash and clock are read only now, so the pick-up's pay and running time stay out of the sums
    // below.
    const int cash = game::playerPrefz::getCash();
    const float before = game::timeController::time;
    route->inTrigger();
    EXPECT_FALSE(marker2->activeSelf());
    // 2 s in, the truck is still held; the 40 frames after that end at 2.67 s, past the 2.5 s
    // stop.
    scene.frames(2 * 60);
    EXPECT_TRUE(truck->isKinematic()) << "2.5 s at the depot";
    scene.frames(40);
    EXPECT_FALSE(truck->isKinematic());
    EXPECT_EQ(checkpoints_game::state, 1);
    EXPECT_EQ(look->target.get(), &marker1->transform());
    const int paid = game::playerPrefz::getCash() - cash;
    EXPECT_GE(paid, 20);
    EXPECT_LT(paid, 100);
    const int added = route->lastExtraSeconds();
    EXPECT_GE(added, 9);
    EXPECT_LE(added, 13);
    // The clock ran on through the 2.7 s at the depot.
    EXPECT_GT(game::timeController::time, before + static_cast<float>(added) - 3);
    // The clock counts down while the stop adds to it. With 11 s added and 2.67 s gone it stands
    // 8.33 s above the old reading, between the bounds of 8 and 9.
    EXPECT_LT(game::timeController::time, before + static_cast<float>(added) - 2);
    EXPECT_TRUE(extra->activeSelf());
    scene.frames(160);
    EXPECT_FALSE(extra->activeSelf());
}

TEST_F(CheckpointRouteTest, ThePartsRangesHoldOverManyStops) {
    open(1);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        const int before = game::playerPrefz::getCash();
        // Pay and extra time are drawn directly, without stops, so many draws cost no simulated
        // time.
        route->addCash(checkpoints_game::PickupCashMax);
        const int paid = game::playerPrefz::getCash() - before;
        ASSERT_GE(paid, 20);
        ASSERT_LT(paid, 50);
        seen.insert(paid);
        route->extraTimeFunc();
        ASSERT_GE(route->lastExtraSeconds(), 9);
        ASSERT_LE(route->lastExtraSeconds(), 13);
    }
    // The pay has 30 possible values, 20 to 49. After 300 draws more than 20 different ones must
    // have come up, which a fixed or narrow amount would fail.
    EXPECT_GT(seen.size(), 20u) << "the whole range comes up";
}

TEST_F(CheckpointRouteTest, TheThirtiethPickUpBringsTheBinsBackButTheCurrentOneStaysOut) {
    open(1);
    scene.frames(20);
    // Removes the stop counts set in open(), so that the jump to 30 stops is not measured against
    // level 1's five.
    route->stopsToPass.clear();
    // 29 pick-ups done: most bins are used.
    for (std::size_t k = 0; k < 29; ++k) {
        // Marks the first 29 bins as used apart from the current one, if it is among them.
        route->allBins[k].used = route->allBins[k].db.get() != route->currentBin.db.get();
    }
    route->score = 29;
    // Kept before the arrival, so the check does not depend on what currentBin holds afterwards.
    engine::Transform* current = route->currentBin.db.get();
    route->inTrigger();
    int free = 0;
    for (const auto& b : route->allBins) {
        free += b.used ? 0 : 1;
        if (b.db.get() == current) {
            EXPECT_TRUE(b.used);
        }
    }
    // All 30 bins come back except the one just emptied, which leaves 29; freeing it too would let
    // the same bin be chosen twice in a row.
    EXPECT_EQ(free, 29);
}

TEST_F(CheckpointRouteTest, ALevelPassesWhenItsStopsAreDone) {
    open(1);
    scene.frames(20);
    // Four stops are one short of the five that level 1 asks for, so the level must still be open.
    for (int i = 0; i < 4; ++i) {
        stopAt();
    }
    EXPECT_FALSE(game::gameController::GamePlayOver);
    stopAt();
    EXPECT_TRUE(game::gameController::GamePlayOver);
    EXPECT_EQ(scene.eventCount("Level_Complete"), 1);
}

} // namespace
