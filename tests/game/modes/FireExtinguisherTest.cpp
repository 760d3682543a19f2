// The fire-fighting screen: the fire bar against the sprays, the tanks that empty and refill by
// presses, the extinguisher chosen in the shop, and the pass and fail at the ends of the bar.
#include "tests/game/core/SpineScene.h"

#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/core/timeController.h"
#include "game/economy/fuelHandling.h"
#include "game/modes/fireExtGame.h"
#include "game/modes/fireExtgCanvas.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using game::fireExtgCanvas;

GameObject& child(GameObject& parent, const std::string& name) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    return go;
}

// Each test calls open, then usually arrive, then steps frames while it presses buttons through
// hold or calls the canvas directly. The bar and tanks change frame by frame, so the frame counts
// in the tests are part of the expected numbers.
class FireExtinguisherTest : public ::testing::Test {
protected:
    // The screen, inactive until arrival, under a fire game whose level 1 starts the bar at `start`.
    void open(int item, float start = 0.5f, float grow = 2, float spray = 6) {
        scene.load(1);
        game::playerPrefz::setCurrentITEM(item);
        // A first spray stores handIndi and ends the hand hint. Clearing the keys gives each test
        // a player who has not sprayed yet, whatever ran before.
        engine::Preferences::deleteKey("handIndi");
        engine::Preferences::deleteKey("handIndiRefill");
        GameObject& game = GameObject::create("FireGame");
        screen = &GameObject::create("FireScreen");
        screen->setActive(false);
        canvas = &screen->addComponent<fireExtgCanvas>();
        for (int i = 0; i < 2; ++i) {
            GameObject& s = child(*screen, "Spray" + std::to_string(i));
            s.addComponent<engine::Image>();
            // The order of these two calls fixes the child indices: 0 is the percentage text and 1
            // the hand, which is how sprayChild and percent find them.
            child(s, "Percent").addComponent<engine::Text>();
            child(s, "Hand");
            GameObject& r = child(*screen, "Refill" + std::to_string(i));
            r.addComponent<engine::Image>();
            child(r, "Label");
            child(r, "Hand").setActive(false);
            canvas->sprayButtons.emplace_back(&s);
            canvas->refillButtons.emplace_back(&r);
            canvas->sprayGParts.emplace_back(&child(*screen, "Foam" + std::to_string(i)));
        }
        bar = &child(*screen, "Bar");
        canvas->totalBar = bar;
        canvas->fireBar = &child(*bar, "Fill").addComponent<engine::Image>();
        // Turns the level's rates into a change per frame: grow 2 adds 0.002 of the bar each
        // frame, and spray 6 takes off 0.006.
        canvas->constRate = 0.001f;
        fire = &game.addComponent<game::fireExtGame>();
        fire->fireCObject = screen;
        fire->fire_cont = canvas;
        fire->arrayLevels = {game::fireEData{nullptr, start, grow, spray}};
        fuel = &game.addComponent<game::fuelHandling>();
        scene.frames(1);
    }
    // The started flag has to be set before enableFireScene, which otherwise refuses the arrival.
    // The frame that follows already lets the fire grow once, so the bar is no longer exactly at
    // its start value.
    void arrive() {
        game::statics_::GAMEPLAY_STARTED = true;
        fire->enableFireScene();
        scene.frames(1);
    }
    // The virtual button stays down over later frames until the same index is released. Index 0 is
    // Fire1, and 1 is Fire2.
    void hold(int i, bool down) { engine::Input::system().setVirtualButton(i == 0 ? "Fire1" : "Fire2", down); }
    float fill() const { return canvas->fill(); }
    GameObject& sprayChild(int i, int k) const {
        return canvas->sprayButtons[static_cast<std::size_t>(i)]->transform().child(k)->gameObject();
    }
    std::string percent(int i) const { return sprayChild(i, 0).getComponent<engine::Text>()->text(); }

    spine_test::SpineScene scene;
    GameObject* screen = nullptr;
    GameObject* bar = nullptr;
    fireExtgCanvas* canvas = nullptr;
    game::fireExtGame* fire = nullptr;
    game::fuelHandling* fuel = nullptr;
};

TEST_F(FireExtinguisherTest, ArrivalShowsTheScreenAndStopsTheDriveClockAndFuel) {
    open(0);
    // Confirming the objective is what starts the drive clock, at about 400. The later check that
    // arrival stops it needs it to be running here.
    canvas->ButtonOkConfirm();
    EXPECT_TRUE(game::timeController::instance->running());
    EXPECT_NEAR(game::timeController::time, 400, 0.1);
    EXPECT_FALSE(screen->activeSelf());
    // Cleared by hand so that the next call meets an unconfirmed objective. arrive() sets it
    // again.
    game::statics_::GAMEPLAY_STARTED = false;
    fire->enableFireScene();
    EXPECT_FALSE(fire->arrived()) << "no arrival before the objective is confirmed";
    arrive();
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_FALSE(game::timeController::instance->running());
    EXPECT_TRUE(fuel->pause);
    EXPECT_NEAR(fill(), 0.5f + 2 * 0.001f, 1e-4f) << "the level's start value, then one frame of growth";
    EXPECT_FALSE(sprayChild(0, 0).activeSelf()) << "percentage texts hidden";
    EXPECT_TRUE(sprayChild(0, 1).activeSelf()) << "hand hint until the first spray";
}

TEST_F(FireExtinguisherTest, TheBarGrowsUnattendedShrinksWhileSprayingAndStopsShrinkingOnRelease) {
    open(0);
    arrive();
    float before = fill();
    scene.frames(10);
    // Ten unattended frames at 2 * 0.001 add 0.02.
    EXPECT_NEAR(fill() - before, 10 * 2 * 0.001f, 1e-4f);
    hold(0, true);
    // Two frames let the press take effect before the measurement starts, so the ten measured
    // frames are all spraying frames.
    scene.frames(2);
    before = fill();
    scene.frames(10);
    // The loss is the full 0.06, not 0.06 less the 0.02 of growth: the fire does not grow while a
    // spray is on.
    EXPECT_NEAR(before - fill(), 10 * 6 * 0.001f, 1e-4f);
    EXPECT_TRUE(canvas->sprayGParts[0]->activeSelf());
    EXPECT_TRUE(engine::Preferences::hasKey("handIndi"));
    EXPECT_FALSE(sprayChild(0, 1).activeSelf()) << "hint gone after the first spray";
    // Both held: the single spray rate.
    hold(1, true);
    scene.frames(2);
    before = fill();
    scene.frames(10);
    // Two sprays still take 0.06 over ten frames, not 0.12.
    EXPECT_NEAR(before - fill(), 10 * 6 * 0.001f, 1e-4f);
    // Releasing one keeps the other spraying.
    hold(0, false);
    scene.frames(2);
    before = fill();
    scene.frames(5);
    EXPECT_LT(fill(), before);
    hold(1, false);
    // This frame takes in the release. The bar is read after it, so the next frame must show pure
    // growth.
    scene.frames(1);
    before = fill();
    scene.frames(1);
    EXPECT_GT(fill(), before) << "released: growing again at once";
    EXPECT_FALSE(canvas->sprayGParts[1]->activeSelf());
}

TEST_F(FireExtinguisherTest, ATankEmptiesAfterItsSprayTimeAndSpraysNothingUntilRefilledBy51Presses) {
    // Item 3 has a 16.5 s tank and adds 1.2 to the level's spray rate, here 0.01, which gives the
    // 1.21 checked below.
    open(3, 0.9f, 1, 0.01f);
    arrive();
    EXPECT_FLOAT_EQ(canvas->limit_gallon, 16.5f);
    EXPECT_NEAR(canvas->fBar_IncRate, 0.01f + 1.2f, 1e-5f);
    hold(0, true);
    // At 60 frames a second this is 16 s of spraying, just short of the tank's 16.5. The 40 frames
    // further down add about 0.67 s and carry it past the limit.
    scene.frames(16 * 60);
    EXPECT_FALSE(canvas->emptiedTank[0]) << "16 s of 16.5";
    scene.frames(40);
    EXPECT_TRUE(canvas->emptiedTank[0]);
    EXPECT_FALSE(canvas->sprBool[0]);
    EXPECT_TRUE(sprayChild(0, 0).activeSelf());
    EXPECT_EQ(percent(0), "0%");
    // Still held, and pressed again: nothing sprays.
    const float before = fill();
    scene.frames(5);
    EXPECT_GT(fill(), before);
    hold(0, false);
    scene.frames(1);
    // Calls the press handler directly, without the button, to show that the handler itself turns
    // down an empty tank.
    canvas->sprayFuncDown(0);
    scene.frames(1);
    EXPECT_FALSE(canvas->sprBool[0]);
    EXPECT_TRUE(scene.log.contains("up"));

    // Refill 1 is full: pressing it changes nothing.
    canvas->refillFunc(1);
    EXPECT_EQ(canvas->percentageRefill[1], 0);
    // Each press adds 2 percent, so 50 presses bring the text to 100%. The tank still counts as
    // empty until one more press clears the flag, hides the text and sets the refill count and the
    // spray time back to 0.
    for (int press = 1; press <= 50; ++press) {
        canvas->refillFunc(0);
    }
    EXPECT_EQ(percent(0), "100%");
    EXPECT_TRUE(canvas->emptiedTank[0]) << "100 % shown, the 51st press closes it";
    canvas->refillFunc(0);
    EXPECT_FALSE(canvas->emptiedTank[0]);
    EXPECT_FALSE(sprayChild(0, 0).activeSelf());
    EXPECT_EQ(canvas->percentageRefill[0], 0);
    // The used spray time has to go back to 0 with the flag, or the refilled tank would start with
    // its time already spent.
    EXPECT_FLOAT_EQ(canvas->currentDurSpray[0], 0);
    hold(0, true);
    scene.frames(3);
    EXPECT_TRUE(canvas->sprBool[0]);
}

TEST_F(FireExtinguisherTest, HoldingUPressesRefillZeroOnceAFrame) {
    // With rates this small the bar moves about 0.00001 a frame, so neither end of it can cut the
    // test short.
    open(0, 0.5f, 0.01f, 0.01f);
    arrive();
    // Marks the tank empty directly instead of spraying it dry, since a refill press counts only
    // for an empty tank.
    canvas->emptiedTank[0] = true;
    engine::Input::system().keyEvent(engine::KeyCode::U, true);
    scene.frames(10);
    engine::Input::system().keyEvent(engine::KeyCode::U, false);
    scene.frames(1);
    // Ten held frames count as ten presses of 2 percent each, and the frame after the release adds
    // nothing.
    EXPECT_EQ(canvas->percentageRefill[0], 20);
}

// Tank time and bonus rise together from item 0 to item 3. Item 7 gets 9 s, less than item 0, and
// no bonus.
TEST_F(FireExtinguisherTest, TankSizeAndStrengthByExtinguisher) {
    for (auto [item, seconds, bonus] : {std::tuple{0, 10.0f, 0.0f}, {1, 13.0f, 0.4f}, {2, 15.0f, 0.8f},
                                        {3, 16.5f, 1.2f}, {7, 9.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(fireExtgCanvas::tankSeconds(item, 5), seconds) << item;
        EXPECT_FLOAT_EQ(fireExtgCanvas::sprayBonus(item), bonus) << item;
    }
}

TEST_F(FireExtinguisherTest, TheFireAtTheTopFailsOnTheFirstFrame) {
    // One frame of growth takes 0.99 only to 0.992, so the failure must come a little before the
    // bar is completely full.
    open(0, 0.99f);
    arrive();
    EXPECT_TRUE(game::gameController::GamePlayOver);
    EXPECT_EQ(scene.eventCount("Level_Failed"), 1);
}

TEST_F(FireExtinguisherTest, TheFirePutOutPassesOnceAndHidesTheBar) {
    // Spray 20 takes 0.02 a frame, so a bar of about 0.05 is gone in three spraying frames, well
    // within the ten run below.
    open(0, 0.05f, 0.1f, 20);
    arrive();
    hold(0, true);
    scene.frames(10);
    EXPECT_TRUE(game::gameController::GamePlayOver);
    EXPECT_FALSE(bar->activeSelf());
    // The button is still held here. Thirty more frames with the fire out must not report a second
    // pass.
    scene.frames(30);
    EXPECT_EQ(scene.eventCount("Level_Complete"), 1);
    EXPECT_EQ(scene.eventCount("Level_Failed"), 0);
}

} // namespace
