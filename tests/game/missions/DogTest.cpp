// The dog: walking relative to the camera, its speed parameter, running, stopping, the jump and its
// bite window, health, and the follow camera that never feeds back into the steering.

#include "tests/game/missions/MissionWorld.h"

#include "game/core/gameController.h"
#include "game/missions/Character_Controller.h"
#include "game/missions/animAttack.h"
#include "game/missions/dogFollowCamera.h"
#include "game/missions/dogMouthAttack.h"
#include "game/missions/dogScript.h"
#include "game/missions/doghelthbar.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::Character_Controller;
using mission_test::MissionWorld;

// Heading in degrees about the vertical axis, taken from the forward vector: 0 is +z (north), 90
// is +x, and south comes out near 180 or -180. Headings are therefore compared through
// angleBetween rather than by plain subtraction.
float yawOf(const engine::Transform& t) {
    const engine::Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * 57.29578f;
}

// Smallest turn between two headings, from 0 to 180, on whichever side of the wrap they lie. For
// 180 and -179 the raw gap is 359, which is over 180 and so becomes 1. The fmod also lets callers
// pass sums such as startYaw + 180.
float angleBetween(float a, float b) {
    float d = std::fmod(std::abs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}

// The fixture has already run frames when a test calls this, so the new animator is handed to the
// walker directly. The dog must already carry a Character_Controller, because the result of
// getComponent is used unchecked.
engine::Animator& animate(MissionWorld& w, engine::GameObject& dog) {
    auto& anim = dog.addComponent<engine::Animator>();
    anim.setController(w.engine().assets().get<engine::AnimatorController>("PoliceDog"));
    dog.getComponent<Character_Controller>()->animator_ = engine::Ref<engine::Animator>(&anim);
    return anim;
}

class DogTest : public ::testing::Test {
protected:
    // The ground comes before the dog so that it has something to stand on, and the two closing
    // frames let the components run before a test reads or changes them.
    void SetUp() override {
        w.ground();
        w.levelController();
        // The camera looks north from behind the dog.
        w.camera({0, 2.2f, -4.5f}, {0, 1, 0});
        dog = &w.dog({0, 0, 0});
        walk = dog->getComponent<Character_Controller>();
        w.frames(2);
    }
    MissionWorld w;
    engine::GameObject* dog = nullptr;
    Character_Controller* walk = nullptr;
};

TEST_F(DogTest, SpeedParameterSaturatesAtTheWalkOrRunCeiling) {
    engine::Animator& anim = animate(w, *dog);
    struct Case {
        bool canRun;
        float vertical;
        float horizontal;
        float speed;
    };
    const Case cases[] = {
        {false, 1, 0, 0.2f}, {false, 0.2f, 0, 0.1f}, {true, 1, 0, 1.0f}, {true, 1, 1, 2.0f}, {false, 1, 1, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.canRun << " " << c.vertical << " " << c.horizontal);
        walk->canRun = c.canRun;
        w.axis("Vertical", c.vertical);
        w.axis("Horizontal", c.horizontal);
        w.frames(3);
        EXPECT_NEAR(anim.getFloat("Speed"), c.speed, 1e-4f);
    }
    // The loop leaves both axes at 1 and canRun false, so running has to be switched on again; the
    // sprint flag then lifts the 2.0 of the fourth row to 2.1.
    walk->flashSpeed = true;
    walk->canRun = true;
    w.frames(2);
    EXPECT_FLOAT_EQ(anim.getFloat("Speed"), 2.1f) << "the sprint runs at 6, clamped";
}

// No follow camera is attached here, so the view keeps heading 0 and stick back means a steady
// 180.
TEST_F(DogTest, PullingBackTurnsAwayFromTheCameraAndWalksThatWay) {
    w.axis("Vertical", -1);
    w.frames(45);
    EXPECT_LT(angleBetween(yawOf(dog->transform()), 180), 2) << yawOf(dog->transform());
    const float z = dog->transform().position().z;
    EXPECT_LT(z, -1.5f) << "it walks toward the camera, forward in its new facing";
    // Sideways right with the stick back: facing = camera + 180 - 90.
    w.axis("Horizontal", 1);
    // A tiny negative value keeps the stick on the backward side by its sign while adding almost
    // no push of its own. With the camera at 0 the heading is 0 + 180 - 90 = 90.
    w.axis("Vertical", -0.0001f);
    w.frames(45);
    EXPECT_LT(angleBetween(yawOf(dog->transform()), 90), 2) << yawOf(dog->transform());
}

TEST_F(DogTest, LeftShiftWalksTwoAndAHalfTimesFaster) {
    // Straight-line distance covered in that many frames. A default frame is a thirtieth of a
    // second, so over 30 frames the metres covered are also the speed in metres per second.
    auto distanceIn = [&](int frames) {
        const engine::Vector3 before = dog->transform().position();
        w.frames(frames);
        return engine::Vector3::distance(before, dog->transform().position());
    };
    w.axis("Vertical", 1);
    w.frames(10);
    const float normal = distanceIn(30);
    EXPECT_NEAR(normal, 4.0f, 0.3f) << "smoothMove 400: 4 m/s";
    w.key(engine::KeyCode::LeftShift, true);
    // One frame for the key to take effect, so that the second measurement holds only fast frames:
    // 2.5 times 4 m/s is about 10 m.
    w.frames(1);
    const float fast = distanceIn(30);
    EXPECT_NEAR(fast / normal, 2.5f, 0.1f);
    EXPECT_FALSE(walk->flashSpeed) << "no sprint effects";
}

TEST_F(DogTest, StopPlayerHaltsTheDogAndZeroesItsSpeed) {
    engine::Animator& anim = animate(w, *dog);
    w.axis("Vertical", 1);
    w.frames(10);
    ASSERT_GT(anim.getFloat("Speed"), 0);
    walk->stopPlayer();
    // Read before another frame runs, so stopPlayer has to write the zero itself.
    EXPECT_FLOAT_EQ(anim.getFloat("Speed"), 0);
    EXPECT_FALSE(walk->enabled());
    const engine::Vector3 at = dog->transform().position();
    // The stick is still held forward during these 20 frames, about 0.67 s. At 4 m/s the dog would
    // cover some 2.7 m, so the 0.05 allowance leaves room for no more than a small slide.
    w.frames(20);
    EXPECT_LT(engine::Vector3::distance(at, dog->transform().position()), 0.05f);
}

TEST_F(DogTest, AJumpFromTheGroundOpensTheBiteWindowForAThirdOfASecond) {
    auto* js = dog->getComponent<game::dogScript>();
    engine::GameObject& mouth = *js->mouthSphere;
    w.frames(5);
    ASSERT_TRUE(js->Grounded) << dog->transform().position().y;
    w.button("Jump", true);
    w.frames(1);
    w.button("Jump", false);
    EXPECT_TRUE(mouth.activeSelf());
    EXPECT_GT(js->moveDirection.y, 5);
    // Polled in steps of 0.01 s because a default frame, about 0.033 s, is coarser than the 0.02
    // tolerance.
    const double open = w.until([&] { return !mouth.activeSelf(); }, 2, 0.01);
    EXPECT_NEAR(open, 0.3, 0.02);
    EXPECT_GT(dog->transform().position().y, 0.3f) << "it is in the air";

    // Jumping again in the air does nothing but keep the fall going.
    const float fall = js->moveDirection.y;
    w.button("Jump", true);
    // A short step keeps the dog airborne for the check. A vertical speed lower than before shows
    // the fall going on, where a second jump would have raised it.
    w.frames(1, 0.01);
    w.button("Jump", false);
    EXPECT_FALSE(mouth.activeSelf());
    EXPECT_LT(js->moveDirection.y, fall);
    w.until([&] { return js->Grounded; }, 3);
    EXPECT_NEAR(dog->transform().position().y, 0, 0.1f) << "it lands";
}

TEST_F(DogTest, ABiteOnSomethingThatIsNoThiefGruntsAndClosesTheWindow) {
    // A bystander: a moving body, so the bite sphere meets it (a static post never would).
    engine::GameObject& post = w.point("Post", {0, 0.5f, 1.2f});
    post.addComponent<engine::BoxCollider>().setSize({0.3f, 1, 0.3f});
    post.addComponent<engine::Rigidbody>().setIsKinematic(true);
    auto* js = dog->getComponent<game::dogScript>();
    w.frames(2);
    w.button("Fire1", true);
    w.frames(1);
    w.button("Fire1", false);
    EXPECT_TRUE(js->mouthSphere->activeSelf()) << "Fire1 bites where the dog stands";
    w.frames(2, 0.02);
    EXPECT_FALSE(js->mouthSphere->activeSelf()) << "the contact closes it before the 0.3 s are up";
}

TEST_F(DogTest, HealthBelowAHundredthFailsTheLevelForHealth) {
    auto& health = w.point("Health", {}).addComponent<game::doghelthbar>();
    w.frames(1);
    EXPECT_EQ(game::doghelthbar::instance.get(), &health);
    // Nine hits take 0.9 and must leave the level running; the tenth brings the total to 1.0.
    // Since 0.1f is not exact, a limit of a hundredth still catches the tenth hit if rounding
    // leaves a tiny remainder.
    for (int i = 0; i < 9; ++i) {
        health.Hitamount(0.1f);
    }
    EXPECT_FALSE(game::gameController::GamePlayOver) << health.health;
    health.Hitamount(0.1f);
    EXPECT_TRUE(game::gameController::GamePlayOver);
    EXPECT_EQ(w.log.count(engine::LogLevel::Info, "LevelFailedDueto Health"), 1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.001f) << "the fail path of LevelFailed(healthFail)";
}

TEST_F(DogTest, DeadStopsTheDogAndFailsTwoSecondsLaterWithTheContinueOffer) {
    dog->sendMessage("dead");
    EXPECT_TRUE(walk->isDead);
    EXPECT_FALSE(walk->enabled());
    // These 55 frames make 1.83 s and the next ten bring the total to 2.17 s, so the two checks
    // bracket the delay of 2 s.
    w.frames(55);
    EXPECT_FALSE(game::gameController::GamePlayOver);
    w.frames(10);
    EXPECT_TRUE(game::gameController::GamePlayOver);
    EXPECT_TRUE(game::gameController::instance->watchVideo);
}

TEST_F(DogTest, AttacksAreLockedWhileOneIsPlayingAndTheKeyboardCounterCycles) {
    engine::Animator& anim = animate(w, *dog);
    auto& attack = dog->addComponent<game::animAttack>();
    engine::GameObject& sphere = w.point("AttackSphere", {});
    sphere.setActive(false);
    attack.attackSphere = engine::Ref<engine::GameObject>(&sphere);
    w.frames(2);

    attack.buttonAttackKP();
    EXPECT_EQ(attack.x, 6);
    EXPECT_EQ(anim.getInteger("mAnim"), 6);
    EXPECT_FALSE(attack.cannotAttack_sabar) << "variant 6 releases the lock at once";
    // The animator needs these frames to enter the attack state. Variant 6 has already released
    // the lock flag, so it is the busy layer that must refuse the next call.
    w.frames(2);
    ASSERT_FALSE(attack.attackLayerIdle()) << "the attack plays on layer 1";
    EXPECT_FALSE(walk->enabled()) << "no walking during an attack";
    attack.buttonAttack(2);
    EXPECT_EQ(anim.getInteger("mAnim"), 6) << "refused while layer 1 is busy";
    // Together with the two frames above this makes 14 frames, or 0.47 s, which is past the
    // opening time.
    w.frames(12);
    EXPECT_TRUE(sphere.activeSelf()) << "the attack sphere opens 0.35 s in";
    w.until([&] { return attack.attackLayerIdle(); }, 3);
    w.frames(1);
    EXPECT_TRUE(walk->enabled());
    attack.buttonAttackKP();
    EXPECT_EQ(anim.getInteger("mAnim"), 5) << "accepted once layer 1 is back at none";

    // The keyboard counter: 0, 1, 2, 3, 4, then 1 again, with no lock.
    attack.index = 0;
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        // No frame runs between these calls, so six changes in a row show that animFunc does not
        // wait for an attack to finish.
        attack.animFunc();
        seen.push_back(anim.getInteger("mAnim"));
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 1}));
}

// Steering is relative to the view. If the view swung round behind a dog that walks toward it,
// stick back would keep pointing somewhere new and both would circle.
TEST(DogCamera, HoldingBackNeverSpinsTheDogOrTheCamera) {
    MissionWorld w;
    w.ground();
    // Placed 4.5 behind and 2.2 above the dog, which gives the following distance checked at the
    // end: the root of 20.25 + 4.84, about 5.01.
    engine::GameObject& cam = w.camera({0, 2.2f, -4.5f}, {0, 1, 0});
    engine::GameObject& dog = w.dog({0, 0, 0});
    auto& follow = cam.addComponent<game::dogFollowCamera>();
    follow.target = engine::Ref<engine::Transform>(&dog.transform());
    w.frames(2);
    const float startYaw = follow.yaw();

    w.axis("Vertical", -1);
    w.frames(30);
    float settled = yawOf(dog.transform());
    // Each round compares with the second before, so a slow drift could pass here; the checks
    // against startYaw after the loop limit the total.
    for (int i = 0; i < 4; ++i) {
        w.frames(30);
        EXPECT_LT(angleBetween(yawOf(dog.transform()), settled), 3) << "second " << i + 2;
        settled = yawOf(dog.transform());
    }
    EXPECT_LT(angleBetween(follow.yaw(), startYaw), 1) << "the view keeps its heading";
    EXPECT_LT(angleBetween(settled, startYaw + 180), 3) << "the dog faces the viewer";
    EXPECT_LT(dog.transform().position().z, -8) << "and walks toward it";
    // The camera stays behind the dog's back-path at its distance.
    EXPECT_NEAR(engine::Vector3::distance(cam.transform().position(), dog.transform().position()),
                std::sqrt(4.5f * 4.5f + 2.2f * 2.2f), 0.6f);
}

TEST(DogCamera, RunningAwayWhileTurningBringsTheViewBehindTheDog) {
    MissionWorld w;
    w.ground();
    engine::GameObject& cam = w.camera({0, 2.2f, -4.5f}, {0, 1, 0});
    engine::GameObject& dog = w.dog({0, 0, 0});
    auto& follow = cam.addComponent<game::dogFollowCamera>();
    follow.target = engine::Ref<engine::Transform>(&dog.transform());
    w.frames(2);
    w.axis("Vertical", 1);
    w.axis("Horizontal", 0.5f);
    w.frames(20);
    w.axis("Horizontal", 0);
    w.frames(90);
    EXPECT_LT(angleBetween(follow.yaw(), yawOf(dog.transform())), 3);
    // Without this the test would also pass if neither the dog nor the view had turned at all.
    EXPECT_GT(angleBetween(follow.yaw(), 0), 20) << "the view turned with the dog";
}

} // namespace
