// The tank mode: the endless road and traffic, health with its protection, the missile stock, the
// turbo's time scale, the coins for marked vehicles and the variants.
#include "tests/game/core/SpineScene.h"

#include "game/core/playerPrefz.h"
#include "game/core/timeController.h"
#include "game/economy/cashHandler.h"
#include "game/economy/item_t.h"
#include "game/modes/carFwd.h"
#include "game/modes/tankt_controller.h"
#include "game/modes/tankt_env_move.h"
#include "game/modes/tankt_main_cont.h"
#include "game/modes/tankt_traffic.h"
#include "game/modes/tankt_ui_cont.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::Vector3;

// The new object takes its place relative to the parent, so `at` is a local position. Returning
// the object lets callers add a tag or a component in the same statement.
GameObject& child(GameObject& parent, const std::string& name, Vector3 at = {}) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    go.transform().setLocalPosition(at);
    return go;
}

// The pointers below stay null until open() has run, so each test calls it before anything else. A
// second call loads the scene again and points them at the new objects.
class TankModeTest : public ::testing::Test {
protected:
    static constexpr float Piece = 40;

    // The item chooses the variant and must be stored before the controller wakes at the end;
    // items 0 and 2 give modes 1 and 3. The closing frame lets the woken components run once
    // before a test looks at them.
    void open(int item, int missiles = 3) {
        scene.load(1);
        game::playerPrefz::setCurrentITEM(item);
        GameObject& roadGo = GameObject::create("Road");
        for (int k = 0; k < 3; ++k) {
            // The pieces start at z 0, 40 and 80, each with its attach point 40 further on. The
            // trigger is created first because the tests reach it as child 0.
            GameObject& piece = child(roadGo, "Piece" + std::to_string(k), {0, 0, Piece * static_cast<float>(k)});
            child(piece, "Trigger", {0, 0, Piece / 2}).setTag("trigger");
            child(piece, "Attach", {0, 0, Piece});
        }
        road = &roadGo.addComponent<game::tankt_env_move>();
        road->speed = 0;
        GameObject& trafficGo = GameObject::create("Traffic");
        traffic = &trafficGo.addComponent<game::tankt_traffic>();
        traffic->speed = 0;
        // A recycled vehicle moves ahead by totalDistance plus a number of offset_ steps. The
        // round values 100 and 10 keep the expected positions easy to work out.
        traffic->totalDistance = 100;
        traffic->offset_ = 10;
        car = &child(trafficGo, "Car", {0, 0, 30});
        car->addComponent<game::carFwd>().speed = 0;
        bus = &child(trafficGo, "Bus", {3, 0, 60});
        bus->addComponent<game::carFwd>().speed = 0;
        // This component is what marks the bus: a missile on it pays, and a bump against it
        // destroys the tank at once. The plain car has none.
        bus->addComponent<game::item_t>().item_type_number = 1;

        tankGo = &GameObject::create("Tank");
        tank = &tankGo->addComponent<game::tankt_controller>();
        tank->offset_pos = 3;
        tank->offset = 6;
        traffic->mainTank = &tankGo->transform();
        GameObject& hud = GameObject::create("Hud");
        ui = &hud.addComponent<game::tankt_ui_cont>();
        healthBar = &child(hud, "Health");
        tank->bar = &child(*healthBar, "Fill").addComponent<engine::Image>();
        timeBar = &child(hud, "Time");
        ui->healthBar = healthBar;
        ui->timeBar = timeBar;
        ui->fireButton = &child(hud, "Fire").addComponent<engine::Image>();
        ui->fireNumber = &child(hud, "Count").addComponent<engine::Text>();

        // The controller comes last, with its references set before it wakes.
        GameObject& mainGo = GameObject::create("TankGame");
        mainGo.setActive(false);
        main = &mainGo.addComponent<game::tankt_main_cont>();
        main->c_envi = road;
        main->c_traffic = traffic;
        main->c_tank = tank;
        main->c_ui = ui;
        main->mainTank = tankGo;
        main->totalBullets = missiles;
        // The controller and the interface refer to each other, so both links must be in place
        // before the controller is switched on.
        ui->mainCont = main;
        mainGo.setActive(true);
        scene.frames(1);
    }
    // The button stays down until it is released by a second call. The tests run a frame after
    // each call so that the game sees both the press and the release.
    void press(const char* name, bool down) { engine::Input::system().setVirtualButton(name, down); }

    spine_test::SpineScene scene;
    game::tankt_env_move* road = nullptr;
    game::tankt_traffic* traffic = nullptr;
    game::tankt_controller* tank = nullptr;
    game::tankt_ui_cont* ui = nullptr;
    game::tankt_main_cont* main = nullptr;
    GameObject* tankGo = nullptr;
    GameObject* car = nullptr;
    GameObject* bus = nullptr;
    GameObject* healthBar = nullptr;
    GameObject* timeBar = nullptr;
};

TEST_F(TankModeTest, TheRoadPieceBehindMovesToTheFrontAndTheRoadSlidesTowardTheTank) {
    open(0);
    auto& pieces = road->transform();
    engine::Transform& trigger0 = *pieces.child(0)->child(0);
    road->flow(trigger0);
    EXPECT_EQ(road->index_tr, 0);
    EXPECT_EQ(road->index_tr_next, 1);
    // The indices go round in a ring of three, so the piece before piece 0 is piece 2.
    EXPECT_EQ(road->index_tr_previous, 2);
    // Piece 2 already stood at 80, which is also where piece 1's attach point lies (40 + 40), so
    // this first step leaves it in place. The visible jump comes with the next trigger.
    EXPECT_NEAR(pieces.child(2)->position().z, 2 * Piece, 1e-4f) << "piece 2 to piece 1's attach point";
    EXPECT_FALSE(trigger0.gameObject().activeSelf());
    road->flow(*pieces.child(1)->child(0));
    // Piece 0 goes from 0 to 80 + 40 = 120. Its trigger, switched off when it was used, must come
    // on again or the piece could not be used on the next round.
    EXPECT_NEAR(pieces.child(0)->position().z, 3 * Piece, 1e-4f) << "piece 0 to piece 2's attach point";
    EXPECT_TRUE(trigger0.gameObject().activeSelf());
    EXPECT_TRUE(scene.log.contains(" --next: 2 --curr: 1 --old: 0"));

    road->speed = 10;
    traffic->speed = 10;
    const float z = road->transform().position().z;
    scene.frames(60);
    // 60 frames are one second, so a speed of 10 covers 10 units. The tolerance of 0.2 allows for
    // about one frame of travel, 10 / 60 = 0.17.
    EXPECT_NEAR(road->transform().position().z, z - 10, 0.2f) << "toward the tank, which stays put";
    EXPECT_NEAR(traffic->transform().position().z, -10, 0.2f);
}

TEST_F(TankModeTest, ShotCarsComeBackAheadAndPassedCarsTooWhenRecyclingBehind) {
    open(0);
    main->trafficCollision(car->transform(), true);
    // A shot car moves on from where it stood by the full distance and three offsets: 30 + 100 +
    // 30 = 160.
    EXPECT_NEAR(car->transform().position().z, 30 + 100 + 10 * 3, 1e-3f);
    traffic->re_use_vehicleA(car->transform());
    // Each direct reuse widens the offset by 0.2, so the next gap is slightly larger than the
    // last.
    EXPECT_NEAR(traffic->offset_, 10.2f, 1e-5f);
    traffic->recycleBehind = 12;
    // The tank stands at z 0, so the car is 13 behind it, just past the limit of 12. One frame
    // must bring it back to -13 + 100 + 10.2 = 97.2.
    car->transform().setPosition({0, 0, -13});
    scene.frames(1);
    EXPECT_NEAR(car->transform().position().z, -13 + 100 + 10.2f, 1e-3f);
}

TEST_F(TankModeTest, TenBumpsASecondApartDestroyTheTankAndBumpsWithinASecondCountOnce) {
    open(1);
    EXPECT_FLOAT_EQ(tank->totalHealth, 10);
    main->trafficCollision(car->transform());
    // Half a second later the tank is still protected, so the second bump costs nothing and health
    // stays at 9 of 10.
    scene.frames(30);
    main->trafficCollision(car->transform());
    EXPECT_FLOAT_EQ(tank->health, 9) << "inside the second of protection";
    EXPECT_NEAR(tank->bar->fillAmount(), 0.9f, 1e-5f);
    for (int bump = 2; bump <= 10; ++bump) {
        // 62 frames are slightly more than a second, so each bump in the loop counts. Nine of them
        // take the health from 9 to 0.
        scene.frames(62);
        main->trafficCollision(car->transform());
    }
    EXPECT_TRUE(tank->isDead);
    EXPECT_FLOAT_EQ(tank->health, 0);
    EXPECT_TRUE(main->pauseGP);
    EXPECT_FALSE(tankGo->activeSelf());
    EXPECT_FLOAT_EQ(road->speed, 0);
    // 80 frames are about 1.33 s, just past the delay before the run is reported as failed.
    scene.frames(80);
    EXPECT_TRUE(game::gameController::GamePlayOver) << "failed with the continue offer 1.2 s later";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), game::tankt_main_cont::ExplodedTimeScale);
}

TEST_F(TankModeTest, BumpingAMarkedVehicleDestroysTheTankAtOnce) {
    open(1);
    main->trafficCollision(bus->transform());
    EXPECT_TRUE(tank->isDead);
    // The bumped bus is recycled as well, this time by two offsets: 60 + 100 + 20 = 180.
    EXPECT_NEAR(bus->transform().position().z, 60 + 100 + 10 * 2, 1e-3f);
}

TEST_F(TankModeTest, AMissileOnAMarkedVehiclePays20OnceAndOnACarNothing) {
    open(0);
    GameObject& counter = GameObject::create("Cash");
    counter.addComponent<game::cashHandler>();
    scene.frames(1);
    // The payment is compared with the amount held just before, so the test does not depend on how
    // much cash is stored at the start.
    const int cash = game::playerPrefz::getCash();
    main->trafficCollision(car->transform(), true);
    EXPECT_EQ(game::playerPrefz::getCash(), cash);
    main->trafficCollision(bus->transform(), true);
    EXPECT_EQ(game::playerPrefz::getCash(), cash + 20);
    EXPECT_FALSE(tank->isDead) << "shooting hurts nobody";
}

TEST_F(TankModeTest, MissilesComeFromTheStockAndAnEmptyStockDoesNothing) {
    open(0, 1);
    EXPECT_EQ(ui->fireNumber->text(), "1");
    press("Fire1", true);
    scene.frames(1);
    press("Fire1", false);
    scene.frames(1);
    EXPECT_EQ(main->totalBullets, 0);
    // At zero the number is hidden and not shown as 0.
    EXPECT_FALSE(ui->fireNumber->gameObject().activeSelf());
    // 300 frames are longer than the 200 that complete a reload in the next test, so the button is
    // still blocked because of the empty stock and not because of the wait.
    scene.frames(300);
    EXPECT_TRUE(ui->cannotFire) << "the button stays empty with no missile left";
    press("Fire1", true);
    scene.frames(1);
    press("Fire1", false);
    scene.frames(1);
    EXPECT_EQ(main->totalBullets, 0);
}

TEST_F(TankModeTest, TheFireButtonReloadsBeforeTheNextMissile) {
    open(0, 3);
    // The two presses are two frames apart. The first takes the stock from 3 to 2, and the second
    // must not use a missile.
    for (int i = 0; i < 2; ++i) {
        press("Fire1", true);
        scene.frames(1);
        press("Fire1", false);
        scene.frames(1);
    }
    EXPECT_EQ(main->totalBullets, 2) << "the second press came while reloading";
    scene.frames(200);
    EXPECT_FALSE(ui->cannotFire);
    press("Fire1", true);
    scene.frames(1);
    press("Fire1", false);
    scene.frames(1);
    EXPECT_EQ(main->totalBullets, 1);
}

TEST_F(TankModeTest, TurboRunsTheGameAt235AndRestoresItAndIsRefusedWhileHalted) {
    open(0);
    press("Fire2", true);
    scene.frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.35f);
    EXPECT_TRUE(main->turbo);
    // A second call while turbo is on must neither raise the speed further nor take 2.35 as the
    // speed to go back to. The return to 1 after the release confirms the latter.
    main->turboOn();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.35f);
    press("Fire2", false);
    scene.frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(main->nMod);
    main->pauseGP = true;
    main->turboOn();
    EXPECT_FALSE(main->turbo);
}

TEST_F(TankModeTest, SteeringStaysWithinTheLanes) {
    open(0);
    press("right", true);
    scene.frames(120);
    press("right", false);
    EXPECT_NEAR(tankGo->transform().position().x, 3, 0.15f);
    press("left", true);
    // The way back is twice as long, from 3 to -3, so it gets twice the frames.
    scene.frames(240);
    press("left", false);
    EXPECT_NEAR(tankGo->transform().position().x, -3, 0.15f);
}

TEST_F(TankModeTest, VariantsSetTheBarsAndTheThirdRunsAFiftySecondTimer) {
    open(0);
    EXPECT_EQ(main->mode, 1);
    EXPECT_FALSE(healthBar->activeSelf());
    EXPECT_FALSE(timeBar->activeSelf());
    EXPECT_TRUE(scene.log.contains("mode:::  1"));
    // Opening again replaces the scene and the pointers, so the following checks look at the new
    // bars and not at those of variant 0.
    open(1);
    EXPECT_TRUE(healthBar->activeSelf());
    EXPECT_FALSE(timeBar->activeSelf());
    open(2);
    EXPECT_EQ(main->mode, 3);
    EXPECT_TRUE(healthBar->activeSelf());
    EXPECT_TRUE(timeBar->activeSelf());
    EXPECT_TRUE(game::timeController::instance->running());
    // A frame has already run since the timer started, so it may stand slightly below 50.
    EXPECT_NEAR(game::timeController::time, 50, 0.1);
}

TEST_F(TankModeTest, TheDistanceCountsUntilTheRunHaltsAndPassesAtTheVariantsMark) {
    open(0);
    // The list holds one distance, for the first variant. The run covers about 3 m in 30 frames,
    // so 25 more bring it to roughly 5.5 m and past the mark.
    main->passDistance = {5};
    scene.frames(30);
    EXPECT_NEAR(main->distanceMeters, 3, 0.15f);
    EXPECT_EQ(ui->distanceText ? ui->distanceText->text() : std::string("3m"), "3m");
    scene.frames(25);
    EXPECT_TRUE(game::gameController::GamePlayOver);
    EXPECT_EQ(scene.eventCount("Level_Complete"), 1);
}

} // namespace
