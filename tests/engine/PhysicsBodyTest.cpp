// Rigid bodies made of the colliders of their object's children: landing, queries and contacts that
// name the child collider, triggers carried by a body, and the compound following changes below it.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/ContactLog.h"
#include "tests/support/EngineTest.h"
#include "tests/support/SceneBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace enginetest {
namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Physics;
using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector3;

using BodyLog = k9test::ContactLog;

// Runs rigid bodies whose shape comes from box and mesh colliders on child objects, and checks
// landing, queries, triggers and rebuilding of that compound. The fixture clears a contact log
// shared between tests, registers the types and installs the physics world; after that the static
// builders make objects, and `steps` advances the engine so that contacts reach the log.
// Expectations then read the log by strings of the form receiver, event and other collider, or
// probe the world with `downAt`. Several tests query without a step in between, because edits to
// transforms and colliders have to show at once.
class PhysicsBodyTest : public EngineTest {
public:
    // The log is reached through a static function, so without the clear an earlier test's entries
    // would be counted here. Scene building needs the types and the world, which is why this sits
    // in the constructor.
    PhysicsBodyTest() {
        BodyLog::log().clear();
        engine().types().add<BodyLog>("ContactLog");
        engine::registerPhysicsTypes(engine().types());
        engine::PhysicsWorld::install(engine());
    }

    // Gives the object a listener whether or not a test expects it to hear anything. That is what
    // makes a count of 0 for a child meaningful: the child could have logged, but was not called.
    static GameObject& object(const std::string& name, const Vector3& at, GameObject* parent = nullptr) {
        GameObject& go = k9test::objectAt(name, at, parent);
        go.addComponent<BodyLog>();
        return go;
    }
    static BoxCollider& boxOn(GameObject& go, const Vector3& size = {1, 1, 1}, bool trigger = false) {
        return k9test::addBox(go, size, trigger);
    }
    // Ground: a 40 x 1 x 40 box whose top is at y = 0.
    static GameObject& ground() {
        GameObject& go = object("Ground", {0, -0.5f, 0});
        boxOn(go, {40, 1, 40});
        return go;
    }
    // A body with no collider of its own and two unit boxes as children at local x = -1 and +1.
    struct Cart {
        GameObject* root;
        GameObject* left;
        GameObject* right;
        Rigidbody* body;
    };
    // Nothing steps while the cart is put together, so a kinematic cart has not begun to fall
    // before the flag is set. The pointers in the result are not owning; they dangle once the
    // objects are destroyed.
    static Cart cart(const Vector3& at, bool kinematic = false) {
        Cart c{};
        c.root = &object("Cart", at);
        c.left = &object("Left", {-1, 0, 0}, c.root);
        c.right = &object("Right", {1, 0, 0}, c.root);
        boxOn(*c.left);
        boxOn(*c.right);
        c.body = &c.root->addComponent<Rigidbody>();
        c.body->setIsKinematic(kinematic);
        return c;
    }
    // Straight down from high above (x, z), every layer; the name of what it hits, or "".
    static std::string downAt(float x, float z, engine::LayerMask mask = engine::LayerMask::Everything) {
        // The ray runs from y = 20 to y = -80 and reports the nearest hit, so an object placed
        // above y = 20 is missed and a high object hides the ground below it.
        auto hit = Physics::raycast({x, 20, z}, {0, -1, 0}, 100, mask);
        return hit ? hit->collider->gameObject().name() : "";
    }
    // Frames of 0.02 s: 50 of them are one simulated second.
    void steps(int n) { run(n, 0.02); }
};

// --- the compound ----------------------------------------------------------------------------------

TEST_F(PhysicsBodyTest, BodyWithTwoChildBoxesLandsFlatOnBoth) {
    ground();
    Cart c = cart({0, 2, 0});
    // 150 steps are 3 s, which leaves time to fall 1.5 m and settle before the pose is read.
    steps(150);
    // The ground's top is at 0 and the child boxes reach 0.5 below the root's height, so the root
    // rests at 0.5.
    EXPECT_NEAR(c.root->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(c.root->transform().position().x, 0, 0.01f);
    // The dot product of two unit quaternions is the cosine of half the angle between them; 0.9999
    // allows a tilt of about 1.6 degrees.
    EXPECT_GT(Quaternion::dot(c.root->transform().rotation(), Quaternion::identity()), 0.9999f)
        << "resting on one box only would tip it over";
    // A settled body may not have gone to sleep yet, so a tiny remaining speed is accepted as
    // well.
    EXPECT_TRUE(c.body->isSleeping() || c.body->velocity().magnitude() < 0.05f);
    // The children rode along, and each one's own box is where it now is.
    EXPECT_NEAR(c.left->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(c.left->getComponent<BoxCollider>()->bounds().center.x, -1, 0.01f);
    EXPECT_NEAR(c.right->getComponent<BoxCollider>()->bounds().center.x, 1, 0.01f);
    EXPECT_EQ(c.left->getComponent<BoxCollider>()->attachedRigidbody(), c.body);

    // Collisions go to the body's object naming the other collider; the ground hears of each child.
    EXPECT_EQ(BodyLog::count("Cart:CollisionEnter(Ground)"), 2);
    EXPECT_EQ(BodyLog::count("Ground:CollisionEnter(Left)"), 1);
    EXPECT_EQ(BodyLog::count("Ground:CollisionEnter(Right)"), 1);
    // Both children carry a log of their own, so these zeros show that a body's contacts are not
    // also sent to the objects holding the colliders.
    EXPECT_EQ(BodyLog::countPrefix("Left:"), 0);
    EXPECT_EQ(BodyLog::countPrefix("Right:"), 0);
    const engine::Collision& seen = c.root->getComponent<BodyLog>()->lastCollision;
    EXPECT_EQ(seen.collider->gameObject().name(), "Ground");
    // The ground's last contact may be with either child, so the checks below compare the
    // collision with its own collider and do not expect a fixed name.
    const engine::Collision& fromGround = GameObject::find("Ground")->getComponent<BodyLog>()->lastCollision;
    EXPECT_EQ(fromGround.rigidbody, c.body);
    EXPECT_EQ(fromGround.transform, &fromGround.collider->transform()) << "the child's own transform";
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << log.text();
}

TEST_F(PhysicsBodyTest, RayHitsTheChildColliderWhereTheBodyPlacesIt) {
    struct Case {
        const char* name;
        Vector3 scale;
        Vector3 eulerDegrees;
        // Where the right-hand child's box is in the world, and its half size.
        Vector3 rightAt;
        float half;
    };
    // ScaledBody: local x = 1 times 2 puts the box at x = 2, with half size 0.5 * 2 = 1.
    // TurnedBody: 90 degrees about y carries the local offset (1, 0, 0) to (0, 0, -1), so the box
    // is found at z = -1.
    const Case cases[] = {
        {"Plain", {1, 1, 1}, {0, 0, 0}, {1, 5, 0}, 0.5f},
        {"ScaledBody", {2, 2, 2}, {0, 0, 0}, {2, 5, 0}, 1.0f},
        {"TurnedBody", {1, 1, 1}, {0, 90, 0}, {0, 5, -1}, 0.5f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Kinematic, so the cart stays at y = 5 and the expected heights hold.
        Cart c = cart({0, 5, 0}, true);
        c.root->transform().setLocalScale(k.scale);
        c.root->transform().setEulerAngles(k.eulerDegrees);
        // No step runs between the transform edits and this ray, so the query itself has to see
        // the new scale and rotation.
        auto hit = Physics::raycast({k.rightAt.x, 20, k.rightAt.z}, {0, -1, 0});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, c.right->getComponent<BoxCollider>());
        EXPECT_EQ(hit->transform, &c.right->transform());
        EXPECT_EQ(hit->rigidbody, c.body);
        EXPECT_NEAR(hit->point.y, k.rightAt.y + k.half, 1e-3f);
        // Even in the scaled case the boxes cover x from -3 to -1 and from 1 to 3, so the ray at x
        // = 0 passes between them. This test has no ground to hit instead.
        EXPECT_EQ(downAt(0, 0), "") << "nothing between the two children";
        const engine::Bounds b = c.right->getComponent<BoxCollider>()->bounds();
        EXPECT_NEAR(b.center.x, k.rightAt.x, 1e-3f);
        EXPECT_NEAR(b.center.z, k.rightAt.z, 1e-3f);
        EXPECT_NEAR(b.extents.y, k.half, 1e-3f);
        // A small sphere at the box's centre finds the right child alone; a second entry would
        // mean a collider was registered twice or left behind by the case before.
        auto near = Physics::overlapSphere(k.rightAt, 0.1f);
        ASSERT_EQ(near.size(), 1u);
        EXPECT_EQ(near.front(), c.right->getComponent<BoxCollider>());
        // The next case builds its cart in the same place, so this one has to be gone first; the
        // step gives the destruction time to take effect.
        engine::destroy(*c.root);
        steps(1);
    }
}

TEST_F(PhysicsBodyTest, QueriesUseTheChildsOwnLayer) {
    Cart c = cart({0, 0, 0}, true);
    // The object's layer changes after its collider joined the body. The left child keeps its
    // layer, so one body now holds colliders on two layers.
    c.right->setLayer(engine::LayerMask::IgnoreRaycastLayer);
    EXPECT_EQ(downAt(1, 0, engine::LayerMask::DefaultRaycastLayers), "");
    EXPECT_EQ(downAt(-1, 0, engine::LayerMask::DefaultRaycastLayers), "Left");
    // With every layer allowed the same ray hits, so the miss above came from the mask and not
    // from a lost collider.
    EXPECT_EQ(downAt(1, 0), "Right");
    auto hit =
        Physics::sphereCast({1, 20, 0}, 0.2f, {0, -1, 0}, 100, engine::LayerMask::DefaultRaycastLayers);
    EXPECT_FALSE(hit);
}

TEST_F(PhysicsBodyTest, NestedBodyAndItsChildrenAreNotPartOfTheBodyAbove) {
    ground();
    // A kinematic holder at y = 5 with a dynamic crate as its child: the crate falls on its own.
    GameObject& holder = object("Holder", {0, 5, 0});
    boxOn(holder);
    holder.addComponent<Rigidbody>().setIsKinematic(true);
    // At world x = 3 the crate is clear of the holder's box, which ends at x = 0.5, so nothing
    // holds it up on the way down.
    GameObject& crate = object("Crate", {3, 0, 0}, &holder);
    // The crate has no collider itself; its shape comes from the lid. If the lid were counted to
    // the holder's body, the crate would have nothing to land on.
    crate.addComponent<Rigidbody>();
    GameObject& lid = object("Lid", {0, 0, 0}, &crate);
    boxOn(lid);
    steps(100);
    // The holder is kinematic and must not be dragged along by the falling child.
    EXPECT_NEAR(holder.transform().position().y, 5, 1e-4f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(lid.getComponent<BoxCollider>()->attachedRigidbody(), crate.getComponent<Rigidbody>());
    EXPECT_EQ(holder.getComponent<BoxCollider>()->attachedRigidbody(), holder.getComponent<Rigidbody>());
}

// --- triggers carried by a body ------------------------------------------------------------------

TEST_F(PhysicsBodyTest, ChildTriggerMovesWithTheBodyAndReportsEnterAndExit) {
    // A kinematic carrier driven along x, its sensor two metres to the side, past a static post that
    // only the sensor's path crosses.
    GameObject& carrier = object("Carrier", {-5, 0, 0});
    boxOn(carrier);
    carrier.addComponent<Rigidbody>().setIsKinematic(true);
    // The sensor travels along z = 2, where the post stands, while the carrier's own box stays
    // within z = -0.5 to 0.5 and passes the post without touching it.
    GameObject& sensor = object("Sensor", {0, 0, 2}, &carrier);
    boxOn(sensor, {1, 1, 1}, true);
    GameObject& post = object("Post", {0, 0, 2});
    boxOn(post);
    int insideSteps = 0;
    for (int i = 0; i < 100; ++i) {
        // 100 moves of 0.1 m take the carrier from x = -5 to x = 5. Each is followed by a step,
        // because contacts are found in steps; one big jump would pass over the post unseen.
        carrier.transform().translate({0.1f, 0, 0}, engine::Space::World);
        steps(1);
        // True from the step that reports the enter up to the one before the exit, so the counter
        // measures the length of the overlap in steps.
        if (BodyLog::count("Sensor:TriggerEnter(Post)") == 1 &&
            BodyLog::count("Sensor:TriggerExit(Post)") == 0) {
            ++insideSteps;
        }
    }
    EXPECT_EQ(BodyLog::count("Sensor:TriggerEnter(Post)"), 1);
    EXPECT_EQ(BodyLog::count("Sensor:TriggerExit(Post)"), 1);
    EXPECT_EQ(BodyLog::count("Carrier:TriggerEnter(Post)"), 1) << "the body's object hears its triggers";
    EXPECT_EQ(BodyLog::count("Post:TriggerEnter(Sensor)"), 1);
    EXPECT_EQ(BodyLog::count("Post:TriggerExit(Sensor)"), 1);
    // Overlapping while the 1 m sensor and 1 m post meet: about 2 m of the 10 m travelled.
    EXPECT_NEAR(insideSteps, 20, 2);
    // A trigger overlap must not be reported as a collision as well.
    EXPECT_EQ(BodyLog::countPrefix("Carrier:Collision"), 0);
    EXPECT_EQ(sensor.getComponent<BoxCollider>()->attachedRigidbody(), carrier.getComponent<Rigidbody>());
}

TEST_F(PhysicsBodyTest, DynamicBodysChildColliderEntersAStaticTrigger) {
    Cart c = cart({-5, 0, 0});
    c.body->setUseGravity(false);
    // 5 m/s for 2 s carries the cart from x = -5 to about x = 5. The left box then sits near x =
    // 4, well past the gate's edge at 0.25, so it has left the gate again.
    c.body->setVelocity({5, 0, 0});
    GameObject& gate = object("Gate", {0, 0, 0});
    boxOn(gate, {0.5f, 4, 4}, true);
    steps(100);
    EXPECT_EQ(BodyLog::count("Gate:TriggerEnter(Left)"), 1);
    EXPECT_EQ(BodyLog::count("Gate:TriggerEnter(Right)"), 1);
    EXPECT_EQ(BodyLog::count("Gate:TriggerExit(Left)"), 1);
    EXPECT_EQ(BodyLog::count("Cart:TriggerEnter(Gate)"), 2) << "once per child collider";
    EXPECT_EQ(BodyLog::countPrefix("Left:"), 0) << "a child without a body of its own is not a receiver";
}

// --- changes below the body ------------------------------------------------------------------------

struct ChangeCase {
    // Also used as the suffix of the generated test name, so it has to be unique and limited to
    // letters, digits and underscores.
    const char* name;
    // Changes the kinematic cart at the origin (children at x = -1 and +1).
    std::function<void(PhysicsBodyTest::Cart&)> change;
    // What a ray straight down at x = -1, 0, +1 and +3 then hits.
    std::array<const char*, 4> expected;
};

// The table's lambdas stand outside the class, which is why `Cart` and the builders of the base
// fixture are public.
class ChildChanges : public PhysicsBodyTest, public ::testing::WithParamInterface<ChangeCase> {};

// The table is built during static initialization, before a fixture has made an engine, so each
// row holds its change as a function to be run later.
const ChangeCase changeCases[] = {
    {"Nothing", [](PhysicsBodyTest::Cart&) {}, {"Left", "", "Right", ""}},
    {"ColliderAddedToAChild",
     [](PhysicsBodyTest::Cart& c) {
         GameObject& extra = PhysicsBodyTest::object("Extra", {3, 0, 0}, c.root);
         PhysicsBodyTest::boxOn(extra);
     },
     {"Left", "", "Right", "Extra"}},
    {"ChildColliderDisabled",
     [](PhysicsBodyTest::Cart& c) { c.right->getComponent<BoxCollider>()->setEnabled(false); },
     {"Left", "", "", ""}},
    {"ChildColliderDisabledAndEnabledAgain",
     [](PhysicsBodyTest::Cart& c) {
         // Off and on with no step in between must end where it began, with the box in the
         // compound once.
         c.right->getComponent<BoxCollider>()->setEnabled(false);
         c.right->getComponent<BoxCollider>()->setEnabled(true);
     },
     {"Left", "", "Right", ""}},
    {"ChildDeactivated", [](PhysicsBodyTest::Cart& c) { c.left->setActive(false); }, {"", "", "Right", ""}},
    {"ChildColliderDestroyed",
     [](PhysicsBodyTest::Cart& c) { engine::destroy(*c.left->getComponent<BoxCollider>()); },
     {"", "", "Right", ""}},
    {"ChildMovedLocally",
     [](PhysicsBodyTest::Cart& c) {
         // The box leaves x = 1 for x = 3, so the old place has to read empty as well.
         c.right->transform().setLocalPosition({3, 0, 0});
     },
     {"Left", "", "", "Right"}},
    {"GrandchildColliderJoins",
     [](PhysicsBodyTest::Cart& c) {
         // Local x = 2 below a child at x = 1 gives world x = 3. The body has to gather colliders
         // deeper than its direct children.
         GameObject& deep = PhysicsBodyTest::object("Deep", {2, 0, 0}, c.right);
         PhysicsBodyTest::boxOn(deep);
     },
     {"Left", "", "Right", "Deep"}},
    {"ChildGrewTheBoxAcrossTheGap",
     [](PhysicsBodyTest::Cart& c) {
         // The unit box becomes 3 wide around x = -1 and covers -2.5 to 0.5, so it now also lies
         // under the ray at x = 0.
         c.left->transform().setLocalScale({3, 1, 1});
     },
     {"Left", "Left", "Right", ""}},
    {"BodyRemovedChildrenStayAsStatics",
     [](PhysicsBodyTest::Cart& c) { engine::destroy(*c.body); },
     {"Left", "", "Right", ""}},
};

TEST_P(ChildChanges, RebuildTheCompound) {
    const ChangeCase& k = GetParam();
    Cart c = cart({0, 0, 0}, true);
    // This step runs the body in its first shape, so the change meets a compound already in use.
    // The step after the change lets a requested destruction take effect.
    steps(1);
    k.change(c);
    steps(1);
    const float xs[] = {-1, 0, 1, 3};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(downAt(xs[i], 0), k.expected[i]) << k.name << " at x = " << xs[i];
    }
    // Whatever is still a collider of the cart moves with it.
    c.root = GameObject::find("Cart");
    // The row that destroys the body skips the second half, since there is no longer a body to
    // carry the children.
    if (c.root && c.root->getComponent<Rigidbody>()) {
        // Ten metres along z is far more than the depth of the boxes, so a box left at the old
        // place cannot be mistaken for a moved one.
        c.root->transform().setPosition({0, 0, 10});
        steps(1);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(downAt(xs[i], 10), k.expected[i]) << k.name << " moved, at x = " << xs[i];
            EXPECT_EQ(downAt(xs[i], 0), "") << k.name << " left behind at x = " << xs[i];
        }
    }
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Physics, ChildChanges, ::testing::ValuesIn(changeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsBodyTest, ReparentingMovesAColliderIntoAndOutOfABody) {
    ground();
    // Held kinematic until the loose box has been hung below it, so both start falling from the
    // same height.
    Cart c = cart({0, 3, 0}, true);
    GameObject& loose = object("Loose", {5, 3, 0});
    boxOn(loose);
    // Hung under the cart it becomes part of it; the cart then falls, taking it along.
    loose.transform().setParent(&c.root->transform(), true);
    c.body->setIsKinematic(false);
    steps(100);
    // Cart children and loose box share one height, so the enlarged compound lands level with its
    // centres at 0.5.
    EXPECT_NEAR(loose.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(loose.getComponent<BoxCollider>()->attachedRigidbody(), c.body);
    EXPECT_EQ(downAt(5, 0), "Loose");
    // Taken off again it is a static collider left where it was, while the cart is lifted away.
    loose.transform().setParent(nullptr, true);
    // Made kinematic again so that the cart stays at y = 10 and does not fall during the step.
    c.body->setIsKinematic(true);
    c.root->transform().setPosition({0, 10, 20});
    steps(1);
    EXPECT_EQ(loose.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(downAt(5, 0), "Loose");
    EXPECT_EQ(downAt(1, 20), "Right");
    // Had the loose box still belonged to the body, it would now be at (5, 10, 20) and this ray
    // would meet it before the ground.
    EXPECT_EQ(downAt(5, 20), "Ground");
}

TEST_F(PhysicsBodyTest, AddingAColliderMidFlightKeepsTheBodysVelocity) {
    Cart c = cart({0, 10, 0});
    c.body->setUseGravity(false);
    c.body->setVelocity({2, 0, 0});
    steps(5);
    // Changes the compound of a moving body, which must not bring it to a halt.
    boxOn(object("Extra", {0, 0, 2}, c.root));
    steps(1);
    EXPECT_NEAR(c.body->velocity().x, 2, 1e-3f);
    // The body has travelled about 0.24 m by now (6 steps at 2 m/s), so the ray takes its x from
    // the transform.
    EXPECT_EQ(downAt(c.root->transform().position().x, 2), "Extra");
}

TEST_F(PhysicsBodyTest, TriangleMeshChildFollowsAKinematicBodyAndIsRefusedOnADynamicOne) {
    const std::vector<Vector3> vertices{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    // Two triangles make the 2 x 2 square. In this index order the cross product of each
    // triangle's first two edges points to +y, the side the ray comes from.
    const std::vector<int> indices{0, 2, 1, 0, 3, 2};
    GameObject& lift = object("Lift", {0, 2, 0});
    lift.addComponent<Rigidbody>().setIsKinematic(true);
    GameObject& deck = object("Deck", {4, 0, 0}, &lift);
    auto& mesh = deck.addComponent<engine::MeshCollider>();
    mesh.setMesh(vertices, indices);
    steps(1);
    // Raised from 2 to 3 after the mesh is in the world, so a hit at y = 3 proves that the mesh
    // followed.
    lift.transform().setPosition({0, 3, 0});
    steps(1);
    auto hit = Physics::raycast({4, 20, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &mesh);
    EXPECT_NEAR(hit->point.y, 3, 1e-3f);
    // Clean up to this point, so the error looked for below comes from the switch to
    // non-kinematic.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << log.text();

    // No step follows: the refusal is logged, and the mesh taken out of the world, during the
    // switch itself.
    lift.getComponent<Rigidbody>()->setIsKinematic(false);
    EXPECT_NE(log.text().find("MeshCollider on Lift/Deck: a triangle mesh cannot move with a non-kinematic"),
              std::string::npos)
        << log.text();
    EXPECT_FALSE(mesh.inWorld());
}

// The raw Bullet pointer can go stale when the compound is rebuilt, and the generation count tells
// a holder to fetch it again. Stepping leaves pointer and count alone, adding a child collider
// raises the count at once, and deactivating the object leaves no Bullet body.
TEST_F(PhysicsBodyTest, BulletBodyIsReplacedOnRebuildAndTheGenerationSaysSo) {
    engine::PhysicsWorld& world = *engine::PhysicsWorld::find();
    Cart c = cart({0, 10, 0});
    btRigidBody* first = world.bulletBody(*c.body);
    ASSERT_NE(first, nullptr);
    const std::uint64_t generation = world.bodyGeneration();
    steps(1);
    EXPECT_EQ(world.bulletBody(*c.body), first);
    EXPECT_EQ(world.bodyGeneration(), generation) << "stepping rebuilds nothing";
    boxOn(object("Extra", {0, 0, 2}, c.root));
    EXPECT_GT(world.bodyGeneration(), generation);
    // That the address differs is not asked: a new body may be allocated where the old one was, so
    // the count is what to compare.
    EXPECT_NE(world.bulletBody(*c.body), nullptr);
    c.root->setActive(false);
    EXPECT_EQ(world.bulletBody(*c.body), nullptr);
}

} // namespace
} // namespace enginetest
