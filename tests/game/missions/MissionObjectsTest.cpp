// The bomb's defusal bar, the first-aid box, portals and the player trigger, with the dog walking in
// and out of their triggers.

#include "tests/game/missions/MissionWorld.h"

#include "game/core/gameController.h"
#include "game/missions/BombDiffuse.h"
#include "game/missions/aidBoxModule.h"
#include "game/missions/anyTrigger.h"
#include "game/missions/bridgeUtils.h"
#include "game/missions/directionArrowMod.h"
#include "game/missions/distanceNavBar.h"
#include "game/missions/portalScript.h"
#include "game/missions/portalsPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace {

using game::gameController;
using mission_test::MissionWorld;

// The returned reference points into an object created in the world, so it must not be used after
// that world is gone.
engine::Image& uiImage(MissionWorld& w, const std::string& name) {
    engine::GameObject& go = w.point(name, {});
    go.addComponent<engine::RectTransform>();
    return go.addComponent<engine::Image>();
}

// Plain pointers into the world that built the bomb; nothing is owned here. The bar stays null
// when makeBomb is told to leave it out.
struct Bomb {
    game::BombDiffuse* bomb = nullptr;
    engine::Image* bar = nullptr;
    engine::GameObject* frame = nullptr;
};

// The trigger is inactive while its references are set, so the component wakes with them in place.
// Without a bar, bar_ is made from a null pointer, the case tested by ABombWithoutABarNeverPasses.
// The frame is created either way.
Bomb makeBomb(MissionWorld& w, const engine::Vector3& at, bool withBar = true) {
    Bomb b;
    b.frame = &w.point("BombBarFrame", {});
    b.frame->addComponent<engine::RectTransform>();
    if (withBar) {
        b.bar = &uiImage(w, "BombBar");
    }
    engine::GameObject& t = w.trigger("BombTrigger", at, {3, 2, 3});
    t.setActive(false);
    b.bomb = &t.addComponent<game::BombDiffuse>();
    b.bomb->bar_ = engine::Ref<engine::Image>(b.bar);
    b.bomb->bombMainBar = engine::Ref<engine::GameObject>(b.frame);
    t.setActive(true);
    return b;
}

class BombTest : public ::testing::Test {
protected:
    // The dog waits at the origin, where the tests then place the bomb, so it is inside the
    // trigger from the start and no walking adds to the measured times.
    void SetUp() override {
        w.ground();
        w.levelController();
        dog = &w.dog({0, 0, 0}, false);
        w.frames(2);
    }
    MissionWorld w;
    engine::GameObject* dog = nullptr;
};

TEST_F(BombTest, StayingAtTheBombPassesAfterAboutFourPointFourSeconds) {
    Bomb b = makeBomb(w, {0, 1, 0});
    w.frames(1);
    EXPECT_TRUE(b.bomb->insideTheTrigger);
    EXPECT_TRUE(b.bar->gameObject().activeSelf());
    EXPECT_TRUE(b.frame->activeSelf());
    EXPECT_NEAR(b.bar->fillAmount(), 0.1f, 0.05f);
    // The bar goes from about 0.1 to 0.98 in 4.4 s, a gain of 0.2 a second. Reaching that level
    // only requests the pass, so the wait for the end of the level is timed separately below.
    const double requested = w.until([&] { return b.bar->fillAmount() > 0.98f; }, 10);
    EXPECT_NEAR(requested, 4.4, 0.1);
    EXPECT_FALSE(gameController::GamePlayOver) << "the pass comes a second later";
    const double passed = w.until([] { return gameController::GamePlayOver; }, 3);
    EXPECT_NEAR(passed, 1.0, 0.1);
}

TEST_F(BombTest, LeavingResetsTheCountAndTheNextStayStartsFromZero) {
    Bomb b = makeBomb(w, {0, 1, 0});
    // Close to the 4.4 s needed but short of it, so the pass has not been requested when the dog
    // leaves.
    w.frames(120); // 4 s inside
    EXPECT_GT(b.bomb->timex, 3.8f);
    dog->transform().setPosition({10, 0, 0});
    w.frames(2);
    EXPECT_FLOAT_EQ(b.bomb->timex, 0);
    EXPECT_FALSE(b.bar->gameObject().activeSelf());
    EXPECT_TRUE(b.frame->activeSelf()) << "the frame stays once shown";
    dog->transform().setPosition({0, 0, 0});
    // Had the earlier 4 s been kept, this would take only about 0.4 s. The tolerance is a little
    // wider than in the first test because the dog's return has to be noticed first.
    const double again = w.until([&] { return b.bar->fillAmount() > 0.98f; }, 10);
    EXPECT_NEAR(again, 4.4, 0.15);
}

TEST_F(BombTest, AnyColliderLeavingResetsButOnlyTheDogCounts) {
    Bomb b = makeBomb(w, {0, 1, 0});
    engine::GameObject& crate = w.point("Crate", {0.8f, 0.5f, 0.8f});
    crate.addComponent<engine::BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
    // Kinematic, so the crate stays where it is put and does not fall, while still being a body
    // whose entering and leaving the trigger are noticed.
    crate.addComponent<engine::Rigidbody>().setIsKinematic(true);
    w.frames(60);
    EXPECT_GT(b.bomb->timex, 1.8f);
    // The dog does not move while the crate is taken away. Its own entry happened long ago and is
    // not repeated, so after the reset the count stays near zero although the dog is still
    // standing at the bomb.
    crate.transform().setPosition({20, 0.5f, 0});
    w.frames(2);
    EXPECT_LT(b.bomb->timex, 0.1f) << "a prop leaving the trigger resets the count too";
    EXPECT_FALSE(b.bomb->insideTheTrigger) << "and only the dog re-enters";

    // A prop entering alone does not start a count.
    dog->transform().setPosition({30, 0, 0});
    // The crate returns to its old place with the dog 30 units away. A full second inside must not
    // be taken for a stay by the dog.
    crate.transform().setPosition({0.8f, 0.5f, 0.8f});
    w.frames(30);
    EXPECT_FALSE(b.bomb->insideTheTrigger);
}

TEST_F(BombTest, ABombWithoutABarNeverPasses) {
    Bomb b = makeBomb(w, {0, 1, 0}, false);
    // Ten seconds, about twice the limit of the count, so the missing pass is not a matter of
    // waiting too briefly.
    w.frames(300);
    EXPECT_GT(b.bomb->timex, 5) << "the count ran to its limit";
    EXPECT_FALSE(gameController::GamePlayOver);
}

// The first-aid box ------------------------------------------------------------------------------

class FirstAidTest : public ::testing::Test {
protected:
    // The dog, the box and the injured person lie along z at 0, 20 and 50, far enough apart for
    // each stage to be tested alone. The module's trigger is parked at z = -40, so a pick-up at
    // the box works only if the service has moved it there.
    void SetUp() override {
        w.ground();
        w.levelController();
        dog = &w.dog({0, 0, 0}, false);
        engine::GameObject& hubGo = w.point("Hub", {});
        hubGo.setActive(false);
        hub = &hubGo.addComponent<game::bridgeUtils>();
        navHost = &w.point("Nav", {});
        nav = &navHost->addComponent<game::distanceNavBar>();
        nav->myTransform = engine::Ref<engine::Transform>(&dog->transform());
        arrowModel = &w.point("ArrowModel", {0, 1.5f, 0});
        arrowModel->transform().setParent(&dog->transform());
        arrow = &w.point("Arrow", {}).addComponent<game::directionArrowMod>();
        arrow->toLock = engine::Ref<engine::GameObject>(arrowModel);
        box = &w.point("Box", {0, 0.2f, 20});
        mouthBox = &w.point("MouthBox", {});
        mouthBox->transform().setParent(&dog->transform());
        pickUpButton = &w.point("PickUpButton", {});
        person = &w.point("Injured", {0, 0, 50});

        engine::GameObject& module = w.trigger("AidBox", {0, 1, -40}, {3, 2, 3});
        module.setActive(false);
        aid = &module.addComponent<game::aidBoxModule>();
        aid->orignal = engine::Ref<engine::GameObject>(box);
        aid->inMouthObject = engine::Ref<engine::GameObject>(mouthBox);
        aid->button = engine::Ref<engine::GameObject>(pickUpButton);
        aid->buttonName = "pickUp";
        // The module wakes before the hub has its references; those have to be in place by the
        // time a test calls enableService, which sets the navigation bar and the arrow.
        module.setActive(true);
        hub->distanceScr = engine::Ref<game::distanceNavBar>(nav);
        hub->directionScr = engine::Ref<game::directionArrowMod>(arrow);
        hub->aidboxScr = engine::Ref<game::aidBoxModule>(aid);
        hubGo.setActive(true);
        pickUpButton->setActive(false);
        // Lets the module run once with no service requested, which is the state that the first
        // test below examines.
        w.frames(1);
    }
    MissionWorld w;
    engine::GameObject* dog = nullptr;
    game::bridgeUtils* hub = nullptr;
    engine::GameObject* navHost = nullptr;
    game::distanceNavBar* nav = nullptr;
    engine::GameObject* arrowModel = nullptr;
    game::directionArrowMod* arrow = nullptr;
    engine::GameObject* box = nullptr;
    engine::GameObject* mouthBox = nullptr;
    engine::GameObject* pickUpButton = nullptr;
    engine::GameObject* person = nullptr;
    game::aidBoxModule* aid = nullptr;
};

TEST_F(FirstAidTest, WithoutServiceTheModuleSwitchesOffAndHidesTheBox) {
    EXPECT_FALSE(aid->enabled());
    EXPECT_FALSE(box->activeSelf());
    EXPECT_FALSE(mouthBox->activeSelf());
}

TEST_F(FirstAidTest, PickUpAtTheBoxThenDeliveryPassesThreeSecondsAfterComingWithinFour) {
    // Starts the first of two stages: step 1 leads to the box and step 2 to the person. The bar
    // and the arrow have to change target together at the pick-up.
    aid->enableService(&person->transform());
    EXPECT_TRUE(aid->enabled());
    EXPECT_TRUE(box->activeSelf());
    EXPECT_EQ(nav->destination.get(), &box->transform());
    EXPECT_EQ(arrow->target.get(), &box->transform());

    // The key is held far from the box: nothing happens.
    w.button("pickUp", true);
    w.frames(3);
    EXPECT_EQ(aid->step, 1);
    EXPECT_FALSE(pickUpButton->activeSelf());

    // At the box the button shows and the held key picks it up.
    dog->transform().setPosition({0, 0, 19});
    // The dog is 1 unit from the box, inside the trigger, which reaches 1.5 units to either side
    // along z. The key has been down since before it arrived, so holding it is enough and no fresh
    // press is needed.
    w.frames(3);
    EXPECT_EQ(aid->step, 2);
    EXPECT_FALSE(box->activeSelf());
    EXPECT_TRUE(mouthBox->activeSelf());
    EXPECT_FALSE(pickUpButton->activeSelf());
    EXPECT_EQ(nav->destination.get(), &person->transform());
    EXPECT_EQ(arrow->target.get(), &person->transform());
    // Passing by distance is switched on by the pick-up; until then, reaching the person does not
    // count.
    EXPECT_TRUE(nav->levelCompOnDistance);
    EXPECT_FLOAT_EQ(nav->distComp, 4);

    // A second press changes nothing.
    w.button("pickUp", false);
    // One frame with the key up makes the next press a new one and not the old one still held.
    w.frames(1);
    w.button("pickUp", true);
    w.frames(2);
    EXPECT_EQ(aid->step, 2);

    // The person is at z = 50 and the limit is 4. At 45.5 the gap is 4.5 and nothing may happen;
    // at 46.2 it is 3.8 and the 3 s delay begins.
    dog->transform().setPosition({0, 0, 45.5f});
    w.frames(2);
    EXPECT_FALSE(gameController::GamePlayOver) << "4.5 units away";
    dog->transform().setPosition({0, 0, 46.2f});
    const double passed = w.until([] { return gameController::GamePlayOver; }, 5);
    EXPECT_NEAR(passed, 3.0, 0.1);
}

TEST_F(FirstAidTest, TheDeliveryPointDoesNotPassWithoutTheBox) {
    aid->enableService(&person->transform());
    // The destination is forced to the person while the module is still at step 1, so the dog is
    // within 1 unit of the right place without the box. Waiting 5 s goes well past the usual delay
    // of 3 s.
    nav->destination = engine::Ref<engine::Transform>(&person->transform());
    dog->transform().setPosition({0, 0, 49});
    w.frames(150);
    EXPECT_FALSE(gameController::GamePlayOver);
}

// Portals and the player trigger -----------------------------------------------------------------

TEST(Portals, APairMovesTheDogInFrontOfThePartnerWithoutSendingItBack) {
    MissionWorld w;
    w.ground();
    w.levelController();
    engine::GameObject& a = w.trigger("PortalA", {0, 1, 10}, {2, 2, 1});
    engine::GameObject& b = w.trigger("PortalB", {40, 1, 0}, {2, 2, 1});
    // Turned by 90 degrees, the partner faces +x, so a dog put 0.5 in front of it arrives at x =
    // 40.5, still touching a trigger that is 1 thick.
    b.transform().setEulerAngles({0, 90, 0});
    engine::GameObject& reg = w.point("Portals", {});
    reg.setActive(false);
    auto& portals = reg.addComponent<game::portalScript>();
    portals.listFirst = {engine::Ref<engine::Transform>(&a.transform())};
    portals.listSecond = {engine::Ref<engine::Transform>(&b.transform())};
    reg.setActive(true);
    engine::GameObject& dog = w.dog({0, 0, 0}, false);
    auto& pp = dog.addComponent<game::portalsPlayer>();
    pp.delay = 1;
    pp.frontDist = 0.5f; // lands inside the partner's own trigger
    w.frames(1);

    w.axis("Vertical", 1);
    // The result is not kept; the assertion below reports a dog that never got through. The stick
    // is then released so that walking on cannot carry it away from the partner.
    w.until([&] { return dog.transform().position().x > 30; }, 5);
    w.axis("Vertical", 0);
    ASSERT_GT(dog.transform().position().x, 30) << "the dog never went through";
    EXPECT_NEAR(dog.transform().position().x, 40.5f, 0.6f);
    EXPECT_TRUE(pp.once);
    // These 45 frames are 1.5 s, longer than the delay of 1. By then the flag that blocks a second
    // passage must have cleared, with the dog still at the partner.
    w.frames(45);
    EXPECT_GT(dog.transform().position().x, 35) << "arriving in the partner does not send it back";
    EXPECT_FALSE(pp.once);
}

TEST(Portals, PartnersAreFoundInIndexOrderFromEitherList) {
    MissionWorld w;
    engine::GameObject& reg = w.point("Portals", {});
    reg.setActive(false);
    auto& portals = reg.addComponent<game::portalScript>();
    engine::Transform& p = w.point("P", {}).transform();
    engine::Transform& q = w.point("Q", {}).transform();
    engine::Transform& r = w.point("R", {}).transform();
    engine::Transform& s = w.point("S", {}).transform();
    using R = engine::Ref<engine::Transform>;
    // The pairs are P with Q and R with P, so P stands in both lists. Asked for P, the search must
    // answer from index 0 and give Q, not R from index 1. S is in neither list and gives null.
    portals.listFirst = {R(&p), R(&r)};
    portals.listSecond = {R(&q), R(&p)};
    reg.setActive(true);
    EXPECT_EQ(portals.findAnother(&p), &q);
    EXPECT_EQ(portals.findAnother(&q), &p);
    EXPECT_EQ(portals.findAnother(&r), &p);
    EXPECT_EQ(portals.findAnother(&s), nullptr);

    // A second registry must leave the shared instance alone, since it has no pairs of its own.
    engine::GameObject& second = w.point("Portals2", {});
    second.addComponent<game::portalScript>();
    w.frames(1);
    EXPECT_EQ(game::portalScript::instance.get(), &portals);
}

TEST(Portals, WaterDrownsTheDogShortlyAfterEntering) {
    MissionWorld w;
    w.ground();
    w.levelController();
    engine::GameObject& water = w.trigger("Water", {0, 0.5f, 3}, {10, 1, 2});
    water.setTag("water");
    engine::GameObject& dog = w.dog({0, 0, 0}, false);
    dog.addComponent<game::portalsPlayer>();
    w.frames(1);
    dog.transform().setPosition({0, 0, 3});
    // After two frames, 0.07 s, the level must still be running; four more bring the total to 0.2
    // s, by which time it has failed.
    w.frames(2);
    EXPECT_FALSE(gameController::GamePlayOver);
    w.frames(4);
    EXPECT_TRUE(gameController::GamePlayOver);
}

TEST(PlayerTrigger, RaisesItsEventOnlyForThePlayer) {
    MissionWorld w;
    w.ground();
    engine::GameObject& t = w.trigger("Gate", {0, 1, 0}, {3, 2, 3});
    auto& any = t.addComponent<game::anyTrigger>();
    int raised = 0;
    any.trigFunction.addListener([&] { ++raised; });
    // The cat is built by the same call as the dog and then loses its tag, so the tag is what has
    // to tell them apart.
    engine::GameObject& cat = w.dog({10, 0, 0}, false);
    cat.setTag("Untagged");
    engine::GameObject& dog = w.dog({20, 0, 0}, false);
    w.frames(1);
    cat.transform().setPosition({0, 0, 0});
    w.frames(2);
    EXPECT_EQ(raised, 0);
    // The cat is still inside when the dog arrives. Two frames in the trigger must raise the event
    // once, on entry, and not once a frame.
    dog.transform().setPosition({0.5f, 0, 0});
    w.frames(2);
    EXPECT_EQ(raised, 1);
}

} // namespace
