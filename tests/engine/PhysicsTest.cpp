// Physics module: trigger and collision callbacks, queries and the character mover, driven through
// Engine::step like game code is.

#include "engine/physics/Physics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/ContactLog.h"
#include "tests/support/EngineTest.h"
#include "tests/support/SceneBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace enginetest {
namespace {

using engine::BoxCollider;
using engine::CharacterController;
using engine::Collider;
using engine::GameObject;
using engine::Physics;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vector3;

using ContactLog = k9test::ContactLog;

// Drives triggers, collisions, queries and the character mover through a real engine and checks
// what the callbacks report. The fixture clears the shared contact log, registers the types and
// installs the physics world before a scene is built. The static builders then create objects with
// listeners, and `steps` runs the fixed steps in which contacts are found and delivered to the
// log. Queries and mover calls answer at once, so many of those tests need no step. `TriggerCases`
// and `QueryTest` extend the same fixture, one with a table of scenes and the other with a fixed
// row of boxes.
class PhysicsTest : public EngineTest {
public:
    // The contact log is static and outlives a test, so it is emptied first; entries of an earlier
    // test would otherwise spoil the counts.
    PhysicsTest() {
        ContactLog::log().clear();
        engine().types().add<ContactLog>("ContactLog");
        engine::registerPhysicsTypes(engine().types());
        engine::PhysicsWorld::install(engine());
    }

    // The object has no body yet, so it is a static collider until a test passes it to `body`. Its
    // listener is what lets a test count callbacks by the object's name.
    static GameObject& box(const std::string& name, const Vector3& at, const Vector3& size,
                           bool trigger = false) {
        GameObject& go = k9test::objectAt(name, at);
        k9test::addBox(go, size, trigger);
        go.addComponent<ContactLog>();
        return go;
    }
    static Rigidbody& body(GameObject& go, bool kinematic) {
        auto& rb = go.addComponent<Rigidbody>();
        rb.setIsKinematic(kinematic);
        return rb;
    }
    // Ground: a 40 x 1 x 40 box whose top is at y = 0.
    static GameObject& ground() { return box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }
    // Takes the position of the feet, while the transform is at the capsule's centre 1 m higher. A
    // mover standing on ground at y = 0 therefore has y = 1, the height the tests below compare
    // with.
    static CharacterController& mover(const Vector3& feet) {
        GameObject& go = GameObject::create("Mover");
        go.transform().setPosition(feet + Vector3(0, 1, 0));
        go.addComponent<ContactLog>();
        return go.addComponent<CharacterController>();
    }
    // Fixed steps of 0.02 s, one per frame.
    void steps(int n) { run(n, 0.02); }
};

// --- triggers ------------------------------------------------------------------------------------

struct TriggerCase {
    // Becomes part of the generated test name, so it has to be unique and free of spaces and
    // punctuation.
    const char* name;
    // Builds the scene and moves things for `frames` frames of 0.02 s.
    std::function<void(PhysicsTest&)> play;
    // One number serves both directions, because trigger and other side must hear the same count
    // of enters.
    int triggerEnters;
    int triggerExits;
    // The other side, as the trigger callbacks name it.
    const char* other;
};

// The scenes are lambdas outside the class, so the builders and `steps` they call are public in
// the fixture.
class TriggerCases : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

// Each row pairs a scene with the enters and exits it must yield. A scene that ends with the two
// still overlapping expects no exit.
const TriggerCase triggerCases[] = {
    {"KinematicBodyPassesThroughStaticTrigger",
     [](PhysicsTest& t) {
         PhysicsTest::box("Trigger", {0, 0, 0}, {2, 2, 2}, true);
         GameObject& crate = PhysicsTest::box("Crate", {-4, 0, 0}, {1, 1, 1});
         PhysicsTest::body(crate, true);
         // Disabled behaviours still get their contacts.
         crate.getComponent<ContactLog>()->setEnabled(false);
         // 80 moves of 0.1 m lead from x = -4 to x = 4. The overlap lasts while the centre is
         // within 1.5 m of the trigger's, so the crate goes in and comes out once.
         for (int i = 0; i < 80; ++i) {
             crate.transform().translate({0.1f, 0, 0});
             t.steps(1);
         }
     },
     1, 1, "Crate"},
    {"MoverWalksIntoTrigger",
     [](PhysicsTest& t) {
         PhysicsTest::ground();
         PhysicsTest::box("Trigger", {0, 1, 0}, {2, 2, 2}, true);
         CharacterController& cc = PhysicsTest::mover({-4, 0, 0});
         // 40 moves of 0.1 m end at x = 0, in the middle of the trigger, hence one enter and no
         // exit. The mover gets trigger callbacks without having a Rigidbody.
         for (int i = 0; i < 40; ++i) {
             cc.move({0.1f, 0, 0});
             t.steps(1);
         }
     },
     1, 0, "Mover"},
    {"TwoStaticCollidersNeverMeet",
     [](PhysicsTest& t) {
         PhysicsTest::box("Trigger", {0, 0, 0}, {2, 2, 2}, true);
         // The wall covers x = 0 to 1, inside the trigger's -1 to 1. They do overlap, but neither
         // has a body, so no callback is due.
         PhysicsTest::box("Wall", {0.5f, 0, 0}, {1, 1, 1});
         t.steps(10);
     },
     0, 0, "Wall"},
    {"IgnoredLayerPairNeverMeets",
     [](PhysicsTest& t) {
         // Set before the objects exist. The next row uses the same two layers and expects an
         // enter, so the setting must not carry over from one test to another.
         Physics::ignoreLayerCollision(8, 9);
         PhysicsTest::box("Trigger", {0, 0, 0}, {2, 2, 2}, true).setLayer(8);
         GameObject& crate = PhysicsTest::box("Crate", {0, 0, 0}, {1, 1, 1});
         crate.setLayer(9);
         PhysicsTest::body(crate, true);
         t.steps(10);
     },
     0, 0, "Crate"},
    {"IgnoringLayersWhileInsideEndsTheOverlap",
     [](PhysicsTest& t) {
         PhysicsTest::box("Trigger", {0, 0, 0}, {2, 2, 2}, true).setLayer(8);
         GameObject& crate = PhysicsTest::box("Crate", {0, 0, 0}, {1, 1, 1});
         crate.setLayer(9);
         PhysicsTest::body(crate, true);
         t.steps(5);
         // The layers are given in the opposite order to the row above: the pair counts the same
         // either way round. Both objects stay in the world, so ending the overlap this way does
         // send an exit.
         Physics::ignoreLayerCollision(9, 8);
         t.steps(5);
     },
     1, 1, "Crate"},
};

TEST_P(TriggerCases, EnterAndExitReachBothSides) {
    const TriggerCase& c = GetParam();
    c.play(*this);
    const std::string other = c.other;
    EXPECT_EQ(ContactLog::count("Trigger:TriggerEnter(" + other + ")"), c.triggerEnters) << c.name;
    EXPECT_EQ(ContactLog::count("Trigger:TriggerExit(" + other + ")"), c.triggerExits) << c.name;
    EXPECT_EQ(ContactLog::count(other + ":TriggerEnter(Trigger)"), c.triggerEnters) << c.name;
    EXPECT_EQ(ContactLog::count(other + ":TriggerExit(Trigger)"), c.triggerExits) << c.name;
    // None of the scenes may log a collision callback, since one side is a trigger in each of
    // them. The word is searched for in whole entries, so no object here may be named with it.
    for (const std::string& e : ContactLog::log()) {
        EXPECT_EQ(e.find("Collision"), std::string::npos) << c.name << ": " << e;
    }
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerCases, ::testing::ValuesIn(triggerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, StayRepeatsOncePerFixedStepBetweenEnterAndExit) {
    box("Trigger", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& crate = box("Crate", {0, 0, 0}, {1, 1, 1});
    body(crate, true);
    steps(5);
    // A jump far outside ends the overlap without passing through the edge.
    crate.transform().setPosition({10, 0, 0});
    steps(2);
    const auto& l = ContactLog::log();
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(ContactLog::count("Trigger:TriggerEnter(Crate)"), 1);
    // Five steps are spent inside. The range from 3 to 5 leaves open whether the step of the enter
    // also counts as a stay.
    EXPECT_GE(ContactLog::count("Trigger:TriggerStay(Crate)"), 3);
    EXPECT_LE(ContactLog::count("Trigger:TriggerStay(Crate)"), 5);
    // The trigger's side is told first and the crate's second, so the crate's exit closes the log;
    // a stay after it would show up here.
    EXPECT_EQ(l.back(), "Crate:TriggerExit(Trigger)");
}

TEST_F(PhysicsTest, DeactivatedInsideTriggerGivesNoExitAndReactivationEntersAgain) {
    box("Trigger", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& crate = box("Crate", {0, 0, 0}, {1, 1, 1});
    body(crate, true);
    steps(3);
    ASSERT_EQ(ContactLog::count("Trigger:TriggerEnter(Crate)"), 1);
    // Leaving the world by deactivation drops the overlap silently. The world must also forget it,
    // or the return below would count as a stay and not as a second enter.
    crate.setActive(false);
    steps(3);
    EXPECT_EQ(ContactLog::count("Trigger:TriggerExit(Crate)"), 0);
    crate.setActive(true);
    steps(3);
    EXPECT_EQ(ContactLog::count("Trigger:TriggerEnter(Crate)"), 2);
    // Destroying it inside is the same: no exit.
    engine::destroy(crate);
    steps(3);
    EXPECT_EQ(ContactLog::count("Trigger:TriggerExit(Crate)"), 0);
}

TEST_F(PhysicsTest, NoContactsUntilAFixedStepRunsAtATinyTimeScale) {
    box("Trigger", {0, 0, 0}, {2, 2, 2}, true);
    body(box("Crate", {0, 0, 0}, {1, 1, 1}), true);
    // A frame now adds 1/60 * 0.001 s of game time, so a fixed step of 0.02 s is due after about
    // 1200 frames. The limit of 1400 leaves some room and still ends the loop if no enter comes.
    clock().setTimeScale(0.001f);
    int firstStepFrame = -1;
    int enterFrame = -1;
    for (int f = 1; f <= 1400 && enterFrame < 0; ++f) {
        engine().step(1.0 / 60);
        // Noted before the log is checked, so a step and the enter it causes are recorded under
        // the same frame number.
        if (clock().fixedStepsThisFrame() > 0 && firstStepFrame < 0) {
            firstStepFrame = f;
        }
        if (ContactLog::count("Trigger:TriggerEnter(Crate)") > 0) {
            enterFrame = f;
        }
    }
    // The very first frame may step (the first frame lasts a whole frame period); after it none for ~1200.
    ASSERT_GT(enterFrame, 0);
    EXPECT_EQ(enterFrame, firstStepFrame);
    // The loop stops right after the frame with the enter, so the clock still describes that
    // frame.
    EXPECT_EQ(clock().fixedStepsThisFrame(), 1);
}

TEST_F(PhysicsTest, HandlerThatDestroysTheOtherSideAtOnceIsSafe) {
    GameObject& trigger = box("Trigger", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& crate = box("Crate", {0, 0, 0}, {1, 1, 1});
    body(crate, true);
    // Runs while the enter is being delivered. The trigger hears first, so the crate is destroyed
    // before its own turn, and delivery has to notice that and not call into a dead object.
    trigger.getComponent<ContactLog>()->onEnter = [&](Collider& other) {
        engine().destroyImmediate(other.gameObject());
    };
    steps(3);
    EXPECT_EQ(ContactLog::count("Trigger:TriggerEnter(Crate)"), 1);
    EXPECT_EQ(ContactLog::count("Crate:TriggerEnter(Trigger)"), 0);
    // The overlap ended by destruction, which sends no exit.
    EXPECT_EQ(ContactLog::count("Trigger:TriggerExit(Crate)"), 0);
}

TEST_F(PhysicsTest, HandlerThatDisablesTheOtherSideStillLetsItHearThisStep) {
    GameObject& trigger = box("Trigger", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& crate = box("Crate", {0, 0, 0}, {1, 1, 1});
    body(crate, true);
    // Here the other side is taken out of the world but not destroyed, so it keeps its turn in the
    // delivery under way. From the next step on the pair is gone, without a stay and without an
    // exit.
    trigger.getComponent<ContactLog>()->onEnter = [](Collider& other) { other.setEnabled(false); };
    steps(3);
    EXPECT_EQ(ContactLog::count("Trigger:TriggerEnter(Crate)"), 1);
    EXPECT_EQ(ContactLog::count("Crate:TriggerEnter(Trigger)"), 1)
        << "it still exists, so it hears its enter";
    EXPECT_EQ(ContactLog::count("Trigger:TriggerExit(Crate)"), 0) << "leaving the world sends no exit";
    EXPECT_EQ(ContactLog::count("Crate:TriggerStay(Trigger)"), 0);
}

TEST_F(PhysicsTest, ComponentAddedByAHandlerHearsTheRestOfTheStep) {
    // The crate sits in the first trigger with nothing listening; then the second trigger comes over
    // it and that one's handler gives it a ContactLog, which must hear the second enter in that step.
    box("First", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& second = box("Second", {10, 0, 0}, {2, 2, 2}, true);
    GameObject& crate = GameObject::create("Crate");
    crate.addComponent<BoxCollider>();
    body(crate, true);
    // Adds the listener during delivery, so receivers have to be looked up when their turn comes;
    // a list made before the step's callbacks would miss the new component.
    second.getComponent<ContactLog>()->onEnter = [](Collider& other) {
        if (!other.gameObject().getComponent<ContactLog>()) {
            other.gameObject().addComponent<ContactLog>();
        }
    };
    // Lets the crate enter the first trigger while the second is still 10 m away, so that in the
    // step under test the first pair is already at the stay stage.
    steps(2);
    // Now covers x = -0.5 to 1.5 and so the whole crate. The two triggers overlap too, but both
    // lack a body and do not report each other.
    second.transform().setPosition({0.5f, 0, 0});
    steps(1);
    EXPECT_EQ(ContactLog::count("First:TriggerEnter(Crate)"), 1);
    EXPECT_EQ(ContactLog::count("Second:TriggerEnter(Crate)"), 1);
    EXPECT_EQ(ContactLog::count("Crate:TriggerStay(First)"), 0) << "delivered before it had a listener";
    EXPECT_EQ(ContactLog::count("Crate:TriggerEnter(Second)"), 1);
    steps(1);
    // One step later the listener is there from the start and hears the stay of the first trigger
    // as well.
    EXPECT_EQ(ContactLog::count("Crate:TriggerStay(First)"), 1);
}

// --- collisions ----------------------------------------------------------------------------------

TEST_F(PhysicsTest, FallingBoxEntersCollisionWithTheGroundAndComesToRest) {
    ground();
    GameObject& crate = box("Crate", {0, 3, 0}, {1, 1, 1});
    Rigidbody& rb = body(crate, false);
    // 3 s of simulated time, enough to fall 2.5 m and come to rest.
    steps(150);
    EXPECT_EQ(ContactLog::count("Crate:CollisionEnter(Ground)"), 1);
    EXPECT_EQ(ContactLog::count("Ground:CollisionEnter(Crate)"), 1);
    // Settling must not break the contact, or the log would show an exit and a second enter.
    EXPECT_EQ(ContactLog::count("Crate:CollisionExit(Ground)"), 0);
    EXPECT_GT(ContactLog::count("Crate:CollisionStay(Ground)"), 10);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(rb.velocity().magnitude(), 0, 0.05f);
    const auto& hit = crate.getComponent<ContactLog>()->lastCollision;
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_GT(hit.contacts.front().normal.y, 0.99f) << "normals point from the ground towards the box";
    // The velocity is that of the other side relative to the receiver, so it points up for a box
    // that is falling down.
    EXPECT_GT(hit.relativeVelocity.y, 3.0f) << "the ground comes at the falling box from below";
}

TEST_F(PhysicsTest, KinematicAgainstStaticGivesNoCollisionAndKinematicIsNotMovedByGravity) {
    ground();
    // The crate's underside is at -0.1, so it really does reach into the ground; the silence below
    // is due to the kinematic and static pairing and not to a gap.
    GameObject& crate = box("Crate", {0, 0.4f, 0}, {1, 1, 1});
    body(crate, true);
    steps(20);
    EXPECT_TRUE(ContactLog::log().empty());
    EXPECT_FLOAT_EQ(crate.transform().position().y, 0.4f);
}

TEST_F(PhysicsTest, ForcesAndGravitySwitchMoveABody) {
    GameObject& crate = box("Crate", {0, 10, 0}, {1, 1, 1});
    Rigidbody& rb = body(crate, false);
    rb.setUseGravity(false);
    // `VelocityChange` sets the speed without regard to mass: 5 m/s over 50 steps of 0.02 s gives
    // the 5 m checked below.
    rb.addForce({0, 0, 5}, engine::ForceMode::VelocityChange);
    steps(50);
    EXPECT_NEAR(crate.transform().position().z, 5.0f, 0.1f);
    EXPECT_NEAR(crate.transform().position().y, 10.0f, 1e-3f);
    rb.setUseGravity(true);
    steps(1);
    // With gravity of 9.81 a single step adds about -0.2 m/s, so -0.1 is passed as soon as the
    // switch works.
    EXPECT_LT(rb.velocity().y, -0.1f);
}

// --- queries -------------------------------------------------------------------------------------

class QueryTest : public PhysicsTest {
public:
    // Unit boxes put the near faces at x = 2.5, 5.5, 8.5 and 11.5, which are the distances a ray
    // from the origin reports. No step follows, so queries have to find freshly made colliders.
    QueryTest() {
        // Along +x: a trigger at x=3, a wall on layer 9 at x=6, a wall on the ignore-raycast layer at
        // x=9, a default-layer wall at x=12.
        box("Trigger", {3, 0, 0}, {1, 1, 1}, true);
        box("Layer9", {6, 0, 0}, {1, 1, 1}).setLayer(9);
        box("NoRay", {9, 0, 0}, {1, 1, 1}).setLayer(engine::LayerMask::IgnoreRaycastLayer);
        box("Far", {12, 0, 0}, {1, 1, 1});
    }
};

TEST_F(QueryTest, RaycastReportsTheNearestHitTheMaskAndTriggerOptionAllow) {
    using Q = engine::QueryTriggerInteraction;
    struct Case {
        Vector3 origin;
        float maxDistance;
        engine::LayerMask mask;
        Q triggers;
        // Passed to `setQueriesHitTriggers`. It decides just for rows with `UseGlobal`; the other
        // rows set it against their own option to show that the explicit choice wins.
        bool global;
        const char* expected; // nullptr: no hit
        float distance;
    };
    const std::uint32_t all = engine::LayerMask::Everything;
    // Clearing bit 9 takes out the first solid wall, while the ignore-raycast layer is absent from
    // the default mask already. The next candidate is therefore the box at x = 12.
    const std::uint32_t noLayer9 = engine::LayerMask::DefaultRaycastLayers & ~(1u << 9);
    // The first two rows differ in the global switch alone: with it on the trigger is hit at 2.5,
    // with it off the ray goes on to the wall at 5.5. The row limited to 5.0 ends half a metre
    // short of that wall and hits nothing.
    const Case cases[] = {
        {{0, 0, 0},
         Physics::Infinity,
         engine::LayerMask::DefaultRaycastLayers,
         Q::UseGlobal,
         true,
         "Trigger",
         2.5f},
        {{0, 0, 0},
         Physics::Infinity,
         engine::LayerMask::DefaultRaycastLayers,
         Q::UseGlobal,
         false,
         "Layer9",
         5.5f},
        {{0, 0, 0},
         Physics::Infinity,
         engine::LayerMask::DefaultRaycastLayers,
         Q::Ignore,
         true,
         "Layer9",
         5.5f},
        {{0, 0, 0},
         Physics::Infinity,
         engine::LayerMask::DefaultRaycastLayers,
         Q::Collide,
         false,
         "Trigger",
         2.5f},
        {{0, 0, 0}, Physics::Infinity, noLayer9, Q::Ignore, true, "Far", 11.5f},
        {{0, 0, 0}, Physics::Infinity, all & ~(1u << 9), Q::Ignore, true, "NoRay", 8.5f},
        {{0, 0, 0}, 5.0f, engine::LayerMask::DefaultRaycastLayers, Q::Ignore, true, nullptr, 0},
        // Starting inside the wall on layer 9: that wall is not hit.
        {{6, 0, 0}, Physics::Infinity, engine::LayerMask::DefaultRaycastLayers, Q::Ignore, true, "Far", 5.5f},
        {{0, 0, 0}, Physics::Infinity, engine::LayerMask::Nothing, Q::Collide, true, nullptr, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Set anew for each row, so a row does not depend on the one before it.
        Physics::setQueriesHitTriggers(c.global);
        auto hit = Physics::raycast(c.origin, {1, 0, 0}, c.maxDistance, c.mask, c.triggers);
        if (!c.expected) {
            // The streamed text is evaluated when the expectation fails, and then there is a hit,
            // so reading the collider's name here is valid.
            EXPECT_FALSE(hit) << "case " << i << " hit " << hit->collider->gameObject().name();
            continue;
        }
        ASSERT_TRUE(hit) << "case " << i;
        EXPECT_EQ(hit->collider->gameObject().name(), c.expected) << "case " << i;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << "case " << i;
        // For the ray that starts inside the wall at x = 6 this is 6 + 5.5 = 11.5, the near face
        // of the last box.
        EXPECT_NEAR(hit->point.x, c.origin.x + c.distance, 1e-3f) << "case " << i;
        EXPECT_NEAR(hit->normal.x, -1, 1e-3f) << "case " << i;
        EXPECT_EQ(hit->transform, &hit->collider->transform()) << "case " << i;
    }
}

TEST_F(QueryTest, QueriesSeeTransformChangesMadeThisFrame) {
    GameObject* far = GameObject::find("Far");
    // From x = 12 to 1.5, which puts the near face at 1.0, ahead of the trigger. Without a step
    // the query must pick up the move itself.
    far->transform().setPosition({1.5f, 0, 0});
    auto hit = Physics::raycast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Far");
    EXPECT_NEAR(hit->distance, 1.0f, 1e-3f);
}

TEST_F(QueryTest, SphereCastSkipsWhatItStartsInAndOverlapSphereUsesEveryLayer) {
    using Q = engine::QueryTriggerInteraction;
    // Starting around the trigger: it is not reported; the next thing along is.
    auto hit = Physics::sphereCast({3, 0, 0}, 0.5f, {1, 0, 0}, Physics::Infinity,
                                   engine::LayerMask::DefaultRaycastLayers, Q::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Layer9");
    // The distance is how far the sphere's centre travels: it touches the face at 5.5 when the
    // centre is at 5.0, which is 2.0 from the start.
    EXPECT_NEAR(hit->distance, 2.0f, 0.02f);

    // Keeps the order of the result, so the comparisons below also check the order in which
    // colliders come back.
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) {
            out.push_back(c->gameObject().name());
        }
        return out;
    };
    // The sphere covers x = 6.4 to 8.6 and just reaches both neighbours, whose faces are at 6.5
    // and 8.5. The box on the ignore-raycast layer is included because the default mask here is
    // every layer, unlike the ray's.
    EXPECT_EQ(names(Physics::overlapSphere({7.5f, 0, 0}, 1.1f)),
              (std::vector<std::string>{"Layer9", "NoRay"}));
    EXPECT_EQ(names(Physics::overlapSphere({7.5f, 0, 0}, 1.1f, 1u << 9)),
              (std::vector<std::string>{"Layer9"}));
    EXPECT_EQ(names(Physics::overlapSphere({3, 0, 0}, 0.1f, engine::LayerMask::Everything, Q::Ignore)),
              std::vector<std::string>{});
    EXPECT_EQ(names(Physics::overlapSphere({3, 0, 0}, 0.1f)), (std::vector<std::string>{"Trigger"}));
}

TEST_F(QueryTest, CastsMeetAVeryLongBoxWhereItIs) {
    box("Road", {0, -0.5f, 0}, {2000, 1, 8});
    // From the centre to 10 m before the end at x = 1000, as precision could suffer far from the
    // centre of so long a shape.
    for (const float x : {0.0f, 300.0f, 990.0f}) {
        auto hit = Physics::sphereCast({x, 5, 1}, 0.5f, {0, -1, 0});
        ASSERT_TRUE(hit) << x;
        EXPECT_EQ(hit->collider->gameObject().name(), "Road");
        // The centre starts at 5 and stops one radius above the surface, so 4.5; the ray below has
        // no radius and travels the full 5.
        EXPECT_NEAR(hit->distance, 4.5f, 2e-3f) << x;
        EXPECT_NEAR(hit->point.y, 0, 2e-3f) << x;
        EXPECT_NEAR(hit->normal.y, 1, 1e-3f) << x;
        auto ray = Physics::raycast({x, 5, 1}, {0, -1, 0});
        ASSERT_TRUE(ray) << x;
        EXPECT_NEAR(ray->distance, 5, 2e-3f) << x;
        EXPECT_NEAR(ray->normal.y, 1, 1e-3f) << x;
    }
}

TEST_F(QueryTest, MeshColliderIsHitOnItsTriangles) {
    GameObject& floor = GameObject::create("Floor");
    floor.transform().setPosition({20, 0, 0});
    floor.addComponent<engine::MeshCollider>().setMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}},
                                                       {0, 2, 1, 0, 3, 2});
    auto hit = Physics::raycast({20.5f, 5, 0.5f}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Floor");
    EXPECT_NEAR(hit->distance, 5.0f, 1e-3f);
    // The mesh covers x = 19 to 21, so a ray at 22.5 passes beside it.
    EXPECT_FALSE(Physics::raycast({22.5f, 5, 0}, {0, -1, 0}, 10));
}

TEST_F(PhysicsTest, BrokenMeshIsLeftOutWithAnErrorNamingTheObject) {
    GameObject& floor = GameObject::create("Floor");
    // The third index asks for vertex 2, but just 0 and 1 exist. The mesh is refused as a whole
    // while it is being set, without a step.
    floor.addComponent<engine::MeshCollider>().setMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Floor: indices[2] is 2, outside the 2 vertices"), 1)
        << log.text();
    EXPECT_FALSE(floor.getComponent<engine::MeshCollider>()->inWorld());
}

TEST_F(PhysicsTest, QueriesWithoutThePhysicsModuleLogAndMiss) {
    // Ends the fixture's engine, which has physics installed, so that the bare one below is the
    // engine the static query functions find.
    shutdown();
    engine::Engine bare;
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(log.count(engine::LogLevel::Error, "physics module is not installed"), 1);
}

// --- character mover -----------------------------------------------------------------------------

TEST_F(PhysicsTest, MoverFallsLandsAndReportsGrounded) {
    ground();
    CharacterController& cc = mover({0, 3, 0});
    bool grounded = false;
    for (int i = 0; i < 100; ++i) {
        // No sideways speed is asked for, yet the call still applies the fall, so it has to be
        // made in each frame.
        grounded = cc.simpleMove({0, 0, 0});
        steps(1);
    }
    EXPECT_TRUE(grounded);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(cc.transform().position().y, 1.0f, 0.01f);
    // Walking on keeps it grounded and at the same height.
    for (int i = 0; i < 25; ++i) {
        // `simpleMove` takes a speed per second where `move` takes a distance: 2 m/s over 25
        // frames of 0.02 s gives the 1 m checked below.
        EXPECT_TRUE(cc.simpleMove({2, 0, 0})) << "frame " << i;
        steps(1);
    }
    EXPECT_NEAR(cc.transform().position().x, 1.0f, 0.02f);
    EXPECT_NEAR(cc.transform().position().y, 1.0f, 0.01f);
}

TEST_F(PhysicsTest, SimpleMoveMovesNothingAtTimeScaleZero) {
    ground();
    CharacterController& cc = mover({0, 0, 0});
    clock().setTimeScale(0);
    // Runs frames at the new scale first, so that the call below works with a frame time of zero.
    steps(2);
    cc.simpleMove({5, 0, 0});
    EXPECT_FLOAT_EQ(cc.transform().position().x, 0);
}

TEST_F(PhysicsTest, MoverSlidesAlongAWall) {
    ground();
    box("Wall", {1.5f, 1, 0}, {1, 2, 20});
    CharacterController& cc = mover({0, 0, 0});
    // One large diagonal move with no step: sliding is worked out inside the call, and the flags
    // describe what this call touched.
    const std::uint8_t flags = cc.move({2, 0, 2});
    EXPECT_TRUE(flags & engine::CollisionFlags::Sides);
    // Stopped by the wall face at x = 1 (capsule radius 0.5), but kept going along it.
    EXPECT_NEAR(cc.transform().position().x, 0.5f, 0.01f);
    EXPECT_NEAR(cc.transform().position().z, 2.0f, 0.05f);
    EXPECT_NEAR(cc.transform().position().y, 1.0f, 0.01f);
    // The mover's own object is told through the controller hit; the wall gets no collision
    // callback from it.
    EXPECT_EQ(ContactLog::count("Mover:ControllerHit(Wall)"), 1);
    EXPECT_EQ(ContactLog::count("Wall:CollisionEnter(Mover)"), 0);
}

TEST_F(PhysicsTest, MoverClimbsAStepNoHigherThanStepOffset) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    for (const Case c : {Case{0.25f, true}, Case{0.5f, false}}) {
        ContactLog::log().clear();
        GameObject& g = ground();
        // The box spans x = 1 to 5 and its top is at `stepHeight`, so the mover meets its side
        // face at x = 1.
        GameObject& step = box("Step", {3, c.stepHeight / 2, 0}, {4, c.stepHeight, 4});
        CharacterController& cc = mover({0, 0, 0});
        for (int i = 0; i < 30; ++i) {
            // The small downward part keeps the mover pressed to the surface. 30 moves of 0.1 m
            // lead to x = 3 if the step is climbed.
            cc.move({0.1f, -0.05f, 0});
        }
        const Vector3 p = cc.transform().position();
        if (c.climbs) {
            EXPECT_NEAR(p.y, 1.0f + c.stepHeight, 0.01f);
            EXPECT_NEAR(p.x, 3.0f, 0.05f);
            EXPECT_TRUE(cc.isGrounded());
        } else {
            EXPECT_NEAR(p.y, 1.0f, 0.01f) << "height " << c.stepHeight;
            // Blocked by the face at x = 1, the capsule stops one radius, 0.5, before it.
            EXPECT_NEAR(p.x, 0.5f, 0.01f) << "height " << c.stepHeight;
        }
        // Removed at once, because the next case builds the same scene with no engine step in
        // between.
        engine().destroyImmediate(g);
        engine().destroyImmediate(step);
        engine().destroyImmediate(cc.gameObject());
    }
}

// One very long box as the floor (a road, a bridge): walking its length at a steady pace must neither
// stall nor sink, however far from the box's centre the mover is.
TEST_F(PhysicsTest, MoverWalksTheLengthOfAVeryLongBoxAtAnEvenPace) {
    struct Case {
        Vector3 size;
        Vector3 centre;
        Vector3 velocity;
    };
    // Each walk stays on its box for the full 30 s. The last covers 210 m from x = 0 on a box
    // reaching from -50 to 350, so it starts off the box's centre and passes over it.
    const Case cases[] = {
        {{2000, 1, 8}, {0, -0.5f, 0}, {5, 0, 0}},
        {{2000, 1, 8}, {0, -0.5f, 0}, {3, 0, 0.1f}},
        {{8, 1, 2000}, {0, -0.5f, 0}, {0, 0, -6}},
        {{400, 0.2f, 6}, {150, -0.1f, 0}, {7, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "box " << c.size.x << " x " << c.size.z << ", walking "
                                        << c.velocity.x << ", " << c.velocity.z);
        GameObject& road = box("Road", c.centre, c.size);
        CharacterController& cc = mover({0, 0, 0});
        steps(1);
        float worstStep = 1e9f;
        float lowest = 1e9f;
        // The distance due in one frame, for instance 5 m/s * 0.02 s = 0.1 m.
        const float expected = c.velocity.magnitude() * 0.02f;
        Vector3 last = cc.transform().position();
        for (int i = 0; i < 1500; ++i) { // 30 s
            cc.simpleMove(c.velocity);
            steps(1);
            const Vector3 p = cc.transform().position();
            // Measured on the ground plane, so a change in height cannot make up for a stall. The
            // smallest value is kept because an average would hide a single bad frame.
            worstStep =
                std::min(worstStep, Vector3::distance(Vector3(p.x, 0, p.z), Vector3(last.x, 0, last.z)));
            lowest = std::min(lowest, p.y);
            last = p;
        }
        EXPECT_GT(worstStep, expected * 0.9f) << "a frame in which the mover stalled";
        EXPECT_GT(lowest, 1.0f - 0.01f) << "the mover sank into the box";
        EXPECT_TRUE(cc.isGrounded());
        // Both must be gone before the next case, which starts its mover at the same spot on a
        // different box.
        engine().destroyImmediate(road);
        engine().destroyImmediate(cc.gameObject());
    }

    // A moving platform built from several colliders, one of them a long deck: the same, and the hits
    // name the collider touched.
    GameObject& barge = box("Barge", {0, -0.5f, 0}, {600, 1, 8});
    // In world space the rail covers z = 3 to 4 and stands 0.5 above the deck, a height the step
    // test above shows to be too much to climb.
    GameObject& rail = k9test::objectAt("Rail", {0, 0.5f, 3.5f}, &barge);
    k9test::addBox(rail, {600, 1, 1});
    body(barge, true);
    CharacterController& cc = mover({0, 0, 0});
    steps(1);
    for (int i = 0; i < 500; ++i) {
        // 10 s at this speed would drift 5 m sideways, but the capsule is stopped at 3 - 0.5 =
        // 2.5, while its 60 m along the deck must not suffer from the rubbing.
        cc.simpleMove({6, 0, 0.5f}); // drifting towards the rail
        steps(1);
    }
    EXPECT_NEAR(cc.transform().position().x, 60, 0.5f);
    EXPECT_NEAR(cc.transform().position().y, 1, 0.01f);
    EXPECT_NEAR(cc.transform().position().z, 2.5f, 0.01f) << "stopped by the rail";
    EXPECT_GT(ContactLog::count("Mover:ControllerHit(Rail)"), 0);
    EXPECT_GT(ContactLog::count("Mover:ControllerHit(Barge)"), 0);
}

TEST_F(PhysicsTest, MoverIsAColliderForQueriesAndTeleportsWithItsTransform) {
    CharacterController& cc = mover({0, 0, 0});
    // Set through the transform and not by a move; the ray finds the capsule at the new place with
    // no step, its near side at 5 - 0.5 = 4.5.
    cc.transform().setPosition({5, 1, 0});
    auto hit = Physics::raycast({0, 1, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &cc);
    EXPECT_NEAR(hit->distance, 4.5f, 0.01f);
    // The mover is a collider without a Rigidbody, so the hit has none to name.
    EXPECT_EQ(hit->rigidbody, nullptr);
}

TEST_F(PhysicsTest, MoveOnADisabledOrInactiveMoverLogsAndDoesNothing) {
    CharacterController& cc = mover({0, 0, 0});
    cc.setEnabled(false);
    EXPECT_EQ(cc.move({1, 0, 0}), engine::CollisionFlags::None);
    // Enabled again before the object is deactivated, so that the second refusal has a single
    // cause and its own message.
    cc.setEnabled(true);
    cc.gameObject().setActive(false);
    cc.move({1, 0, 0});
    // Neither of the refused calls may have shifted the transform.
    EXPECT_FLOAT_EQ(cc.transform().position().x, 0);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Mover: move called on a disabled mover"), 1) << log.text();
    EXPECT_EQ(log.count(engine::LogLevel::Error, "mover whose object is inactive"), 1) << log.text();
}

} // namespace
} // namespace enginetest
