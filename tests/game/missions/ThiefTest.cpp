// The thief of a catch-the-thief level: the start shot, waiting for the confirmed objective, the run
// on the navigation mesh, the shots at the dog, the fall on a bite and the catch count.

#include "tests/game/missions/MissionWorld.h"

#include "game/core/gameController.h"
#include "game/missions/RuvakLevel.h"
#include "game/missions/bridgeUtils.h"
#include "game/missions/cutscene_camOnly.h"
#include "game/missions/distanceNavBar.h"
#include "game/missions/dogScript.h"
#include "game/missions/doghelthbar.h"
#include "game/missions/theif_controller.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/RenderTypes.h"

#include <gtest/gtest.h>

namespace {

using mission_test::MissionWorld;

// Fixture that sets up the dog at the origin, the start shot, the distance bar and the hub linking
// them, so a thief's coordinates read directly as its offset from the dog. Each test adds its
// thieves with thief() and lets them go by setting the static gpStart. After that, frames() and
// until() drive the world while the test reads the thief, the health bar, the hub and the game
// controller.
class ThiefTest : public ::testing::Test {
protected:
    ThiefTest() {
        engine::NavigationSystem::install(w.engine()).setCacheDirectory({});
        // The thief's clips come from its model.
        engine::registerRenderAssets(w.engine().assets(), K9_CONTENT_DIR);
        engine::GameObject& g = w.ground();
        // The ground becomes the source of the navigation mesh before any thief exists, because
        // the agents added in thief() need a mesh to stand and run on.
        g.addComponent<engine::NavMeshSource>().setFromColliders(true);
        w.levelController(3);
        dog = &w.dog({0, 0, 0});
        health = &dog->addComponent<game::doghelthbar>();

        shotCam = &w.point("ShotCam", {});
        auto& shot = w.point("Shot", {}).addComponent<game::cutscene_camOnly>();
        shot.cam = engine::Ref<engine::GameObject>(shotCam);
        auto& bar = w.point("DistanceBar", {}).addComponent<game::distanceNavBar>();
        bar.myTransform = engine::Ref<engine::Transform>(&dog->transform());
        engine::GameObject& hubGo = w.point("Hub", {});
        // The hub is switched off while its component is added and its two references are set, so
        // code that runs on activation finds both of them in place.
        hubGo.setActive(false);
        hub = &hubGo.addComponent<game::bridgeUtils>();
        hub->cutScr = engine::Ref<game::cutscene_camOnly>(&shot);
        hub->distanceScr = engine::Ref<game::distanceNavBar>(&bar);
        hubGo.setActive(true);
        // The number of thieves to catch before the level passes. It is static, so it is set
        // afresh for each test; the two-thief test raises it to 2 after this constructor has run.
        game::RuvakLevel::killedEnemies = 1;
    }

    // A thief standing at `at`, escaping to `to`, engaging the dog within `range` metres.
    game::theif_controller& thief(const std::string& name, const engine::Vector3& at, const engine::Vector3& to,
                                  float range = 3, bool animated = true) {
        engine::GameObject& t = w.point(name, at);
        // Kept inactive until the agent, colliders, model, escape and firing object are all
        // attached. The controller must not start on a half-built thief.
        t.setActive(false);
        t.addComponent<engine::NavMeshAgent>().setSpeed(5);
        t.addComponent<engine::Rigidbody>().setIsKinematic(true);
        // With its centre at 0.9 m and a height of 1.8 m the box reaches from the thief's feet to
        // its head. This is the collider a bite has to hit, and it is switched off once the thief
        // has fallen.
        auto& body = t.addComponent<engine::BoxCollider>();
        body.setSize({0.6f, 1.8f, 0.6f});
        body.setCenter({0, 0.9f, 0});
        engine::GameObject& rangeGo = w.point(name + "Range", {});
        rangeGo.transform().setParent(&t.transform(), false);
        // The encounter range is a trigger on a child object, separate from the body box, so the
        // controller can disable it after the first meeting without making the thief impossible to
        // bite.
        auto& sphere = rangeGo.addComponent<engine::SphereCollider>();
        sphere.setRadius(range);
        sphere.setIsTrigger(true);
        engine::GameObject& model = w.point(name + "Model", {});
        model.transform().setParent(&t.transform(), false);
        // With animated set to false the model child still exists but carries no Animator, which
        // is the case the test of the thief that stays put relies on.
        if (animated) {
            model.addComponent<engine::Animator>().setController(
                w.engine().assets().get<engine::AnimatorController>("Thief"));
        }
        engine::GameObject& fire = w.point(name + "Firing", {});
        fire.transform().setParent(&t.transform(), false);
        // The firing object starts hidden, so finding it active later shows that the encounter
        // switched it on.
        fire.setActive(false);
        auto& c = t.addComponent<game::theif_controller>();
        // The escape point is an object of its own and not a child of the thief; as a child it
        // would move along with the runner and never be reached.
        c.toGoPos = engine::Ref<engine::Transform>(&w.point(name + "Escape", to).transform());
        c.firing = engine::Ref<engine::GameObject>(&fire);
        t.setActive(true);
        return c;
    }
    // Distance on the ground plane (agents stand on the mesh, a little above the floor).
    static float flat(const engine::Vector3& a, const engine::Vector3& b) {
        return engine::Vector3::distance({a.x, 0, a.z}, {b.x, 0, b.z});
    }
    // The null check comes first, so a thief without an animator answers false and is not
    // dereferenced. The state is read from layer 0.
    static bool playing(game::theif_controller& t, const char* state) {
        return t.anim && t.anim->getCurrentAnimatorStateInfo(0).isName(state);
    }
    // One bite is a press held for a single frame and then released, followed by 12 frames of 0.02
    // s. These 0.24 s give the bite time to land before the caller checks its effect.
    void bite() {
        w.button("Fire1", true);
        w.frames(1);
        w.button("Fire1", false);
        w.frames(12, 0.02);
    }
    game::gameController& gc() { return *game::gameController::instance; }

    MissionWorld w;
    engine::GameObject* dog = nullptr;
    engine::GameObject* shotCam = nullptr;
    game::doghelthbar* health = nullptr;
    game::bridgeUtils* hub = nullptr;
};

TEST_F(ThiefTest, TheLevelOpensOnTheThiefWhichWaitsForTheConfirmedObjectiveThenRunsToItsEscape) {
    auto& t = thief("Thief", {0, 0, 30}, {30, 0, 60});
    // gpStart is still unset during these frames, so the thief has every chance to start too
    // early.
    w.frames(60);
    const engine::Vector3 p{0, 0, 30};
    EXPECT_LT(flat(t.transform().position(), p), 0.1f) << "it waits for gpStart";
    EXPECT_FALSE(t.running());
    EXPECT_TRUE(playing(t, "Idle"));
    // The camera's place is checked as an offset from the thief: a fixed 1.5 m up, and between 1.5
    // and 2.5 m on both x and z, since only the range of those two is settled.
    const engine::Vector3 shot = shotCam->transform().position() - p;
    EXPECT_NEAR(shot.y, 1.5f, 0.01f);
    EXPECT_GE(shot.x, 1.5f);
    EXPECT_LE(shot.x, 2.5f);
    EXPECT_GE(shot.z, 1.5f);
    EXPECT_LE(shot.z, 2.5f);
    const engine::Vector3 ahead = shotCam->transform().rotation() * engine::Vector3(0, 0, 1);
    // The aim is taken at 1.2 m above the thief's feet. A dot product above 0.99 lets the view
    // stray by about 8 degrees at most.
    const engine::Vector3 toChest = (p + engine::Vector3(0, 1.2f, 0) - shotCam->transform().position()).normalized();
    EXPECT_GT(engine::Vector3::dot(ahead, toChest), 0.99f) << "the shot looks at the thief";
    EXPECT_EQ(hub->distanceScr->destination.get(), &t.transform());

    game::cutscene_camOnly::gpStart = true;
    w.frames(2);
    EXPECT_TRUE(t.running());
    EXPECT_TRUE(playing(t, "run"));
    // The way is 30 m on x and 30 m on z, about 42.4 m, so 8.5 s at full speed. The bounds of 5
    // and 12 s leave room for speeding up and for stopping within 0.6 m, and the 20 s limit lies
    // beyond both.
    const double arrived =
        w.until([&] { return flat(t.transform().position(), {30, 0, 60}) < 0.6f; }, 20);
    EXPECT_GT(arrived, 5) << "42 m at 5 m/s";
    EXPECT_LT(arrived, 12);
}

TEST_F(ThiefTest, WithoutAnAnimatorTheThiefStaysWhereItIs) {
    auto& t = thief("Thief", {0, 0, 30}, {30, 0, 60}, 3, false);
    // The start signal is given, so the missing animator is the one thing left that can hold the
    // thief back.
    game::cutscene_camOnly::gpStart = true;
    w.frames(90);
    EXPECT_FALSE(t.running());
    EXPECT_LT(flat(t.transform().position(), {0, 0, 30}), 0.1f);
}

TEST_F(ThiefTest, TheDogInRangeIsShotEveryTwoSecondsAndFailsForHealthAtTheTenthHit) {
    // Starting below full makes the refill visible: with health already at 1, the check after the
    // encounter would prove nothing.
    health->health = 0.4f;
    // Its escape runs past the dog.
    auto& t = thief("Thief", {0, 0, 20}, {0, 0, -30}, 3);
    game::cutscene_camOnly::gpStart = true;
    ASSERT_GE(w.until([&] { return t.lookatplayer; }, 10, 0.02), 0);
    // The encounter time is kept as the zero point for the tenth hit checked at the end.
    const double met = engine::Time::time();
    // The dog is at z = 0 and the range is 3 m. At 5 m/s a frame of 0.02 s covers 0.1 m, so 2.5
    // allows for a few late steps but not for a thief that runs on to the dog.
    EXPECT_GT(t.transform().position().z, 2.5f) << "met at the edge of its range";
    EXPECT_FLOAT_EQ(health->health, 1) << "health is switched on and back to full at the encounter";
    EXPECT_TRUE(health->usehealth);
    EXPECT_EQ(t.player.get(), &dog->transform());
    EXPECT_TRUE(t.firing->activeSelf());
    EXPECT_TRUE(playing(t, "Rifle_Idle"));
    EXPECT_EQ(w.log.count(engine::LogLevel::Info, "StartFiring On player"), 1);
    EXPECT_FALSE(t.gameObject().getComponentInChildren<engine::SphereCollider>()->enabled())
        << "the encounter happens once";
    const engine::Vector3 stoppedAt = t.transform().position();

    // Each hit takes 0.1, so the threshold 0.95 lies halfway between full health and the 0.9 after
    // the first hit, and 0.85 does the same for the second. Rounding in the float cannot blur
    // which hit was seen.
    EXPECT_NEAR(w.until([&] { return health->health < 0.95f; }, 1, 0.01), 0.1, 0.03) << "first hit after 0.1 s";
    EXPECT_NEAR(health->health, 0.9f, 1e-4f);
    EXPECT_NEAR(w.until([&] { return health->health < 0.85f; }, 3, 0.01), 2, 0.03) << "then every 2 s";
    EXPECT_LT(engine::Vector3::distance(stoppedAt, t.transform().position()), 0.3f) << "it stopped to shoot";
    // Height is dropped from the direction to the dog, because the thief turns on the ground plane
    // and the two pivots may differ in height.
    const engine::Vector3 toDog = dog->transform().position() - t.transform().position();
    const engine::Vector3 facing = t.transform().rotation() * engine::Vector3(0, 0, 1);
    EXPECT_GT(engine::Vector3::dot(facing, engine::Vector3(toDog.x, 0, toDog.z).normalized()), 0.99f);
    EXPECT_FALSE(game::gameController::GamePlayOver);

    ASSERT_GE(w.until([] { return game::gameController::GamePlayOver; }, 20, 0.01), 0);
    // Hits land on physics steps, so "every 2 s" is every 2 s rounded up to the next step.
    EXPECT_NEAR(engine::Time::time() - met, 18.1, 0.25) << "the tenth hit, about 18.1 s after the encounter";
    EXPECT_EQ(w.log.count(engine::LogLevel::Info, "LevelFailedDueto Health"), 1);
}

TEST_F(ThiefTest, TwoThievesPassTheLevelThreeSecondsAfterTheSecondBiteAndABittenThiefCountsOnce) {
    // Both thieves must now be caught, which lets the test tell a single catch from a passed
    // level.
    game::RuvakLevel::killedEnemies = 2;
    // The first stands right in front of the dog (the bite sphere is 0.7 m ahead), the second far off.
    auto& first = thief("First", {0, 0, 1.3f}, {0, 0, 1.3f}, 1.5f);
    // Start and escape are the same point for both thieves, so the start signal does not carry
    // them off. With a range of 1.5 m the second, more than 50 m away, never meets the dog.
    auto& second = thief("Second", {40, 0, 40}, {40, 0, 40}, 1.5f);
    game::cutscene_camOnly::gpStart = true;
    w.frames(5);
    bite();
    ASSERT_TRUE(first.fallen()) << w.log.text();
    EXPECT_TRUE(playing(first, "fall"));
    EXPECT_EQ(w.log.count(engine::LogLevel::Error, "GameOverHere"), 1);
    EXPECT_EQ(gc().enemyKilled, 1);
    EXPECT_FALSE(first.gameObject().getComponent<engine::BoxCollider>()->enabled()) << "no second bite";

    // Biting it again, or the fall arriving twice, does not count it again.
    w.frames(30);
    bite();
    // The bite tests the disabled collider, while the direct call bypasses it and tests that the
    // fall itself counts once.
    first.fall();
    EXPECT_EQ(gc().enemyKilled, 1);
    EXPECT_EQ(hub->distanceScr->destination.get(), &second.transform()) << "the bar moves on to the other thief";
    w.frames(150);
    EXPECT_FALSE(game::gameController::GamePlayOver) << "one of two thieves caught";
    EXPECT_TRUE(first.lookatplayer) << "a fallen thief keeps shooting";
    EXPECT_LT(health->health, 1);

    // Called directly, since the dog cannot reach this thief with a bite.
    second.fall();
    EXPECT_EQ(gc().enemyKilled, 2);
    const double passed = w.until([] { return game::gameController::GamePlayOver; }, 5, 0.01);
    EXPECT_NEAR(passed, 3, 0.05);
    // The first thief is still shooting, and running out of health would also set GamePlayOver.
    // This line shows that the level ended by the catch and not by a failure.
    EXPECT_EQ(w.log.count(engine::LogLevel::Info, "LevelFailedDueto Health"), 0);
}

} // namespace
