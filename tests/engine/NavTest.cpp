// Navigation module: the mesh built from NavMeshSource boxes and agents walking it, driven through
// Engine::step like game code is.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavTypes.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "tests/support/EngineTest.h"
#include "tests/support/SceneBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace enginetest {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::NavigationSystem;
using engine::NavMeshAgent;
using engine::NavMeshSource;
using engine::NavSourceKind;
using engine::Quaternion;
using engine::Vector3;

// A 30 x 30 m floor with its top at y = 0 and a solid 4 x 2 x 10 m block in the middle, between the
// agent's start and its destination.
constexpr Vector3 kObstacleMin{-2, 0, -5};
constexpr Vector3 kObstacleMax{2, 2, 5};
constexpr Vector3 kStart{-8, 0, 0};
constexpr Vector3 kGoal{8, 0, 0};

bool insideObstacle(const Vector3& p) {
    return p.x > kObstacleMin.x && p.x < kObstacleMax.x && p.z > kObstacleMin.z && p.z < kObstacleMax.z;
}

class NavTest : public EngineTest {
public:
    NavTest() {
        engine::registerNavTypes(engine().types());
        // Every build here runs Recast; the cache has its own suite.
        NavigationSystem::install(engine()).setCacheDirectory({});
    }

    static NavMeshSource& source(const std::string& name, NavSourceKind kind, const Vector3& at,
                                 const Vector3& size) {
        return k9test::navSource(name, kind, at, size);
    }
    static void floor() { source("floor", NavSourceKind::Walkable, {0, -0.1f, 0}, {30, 0.2f, 30}); }
    static void block() { source("block", NavSourceKind::Obstacle, {0, 1, 0}, {4, 2, 10}); }

    static NavMeshAgent& agent(const Vector3& at = kStart) {
        GameObject& go = GameObject::create("dog");
        go.transform().setPosition(at);
        auto& a = go.addComponent<NavMeshAgent>();
        a.setSpeed(6);
        a.setAcceleration(20);
        return a;
    }

    // Runs 20 ms frames until `done` or `maxFrames`; calls `each` after every frame.
    int runUntil(
        const std::function<bool()>& done, int maxFrames, const std::function<void()>& each = [] {}) {
        int frames = 0;
        for (; frames < maxFrames && !done(); ++frames) {
            engine().step(0.02);
            each();
        }
        return frames;
    }
};

TEST_F(NavTest, AgentWalksAroundTheObstacleToItsDestination) {
    floor();
    block();
    NavMeshAgent& dog = agent();
    ASSERT_TRUE(dog.setDestination(kGoal));
    EXPECT_TRUE(dog.pathPending()) << "the crowd plans paths in its update";
    EXPECT_NEAR(dog.destination().x, kGoal.x, 0.3f);

    bool entered = false;
    float previous = std::numeric_limits<float>::infinity();
    bool shrinking = true;
    const int frames = runUntil(
        [&] { return Vector3::distance(dog.transform().position(), dog.destination()) < 0.3f; }, 1000,
        [&] {
            entered |= insideObstacle(dog.transform().position());
            if (!dog.pathPending()) {
                const float r = dog.remainingDistance();
                shrinking &= r <= previous + 1e-3f;
                previous = r;
            }
        });

    EXPECT_LT(frames, 1000) << "never arrived; at x=" << dog.transform().position().x
                            << " z=" << dog.transform().position().z;
    EXPECT_FALSE(entered);
    EXPECT_TRUE(shrinking) << "remainingDistance grew along the way";
    EXPECT_LT(dog.remainingDistance(), 0.3f);
    // 16 m straight through the block; around it the path is longer.
    const std::optional<float> len = NavigationSystem::find()->pathLength(kStart, kGoal);
    ASSERT_TRUE(len.has_value());
    EXPECT_GT(*len, 18.0f);
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
}

TEST_F(NavTest, SolidObstacleLeavesNoMeshInsideIt) {
    floor();
    block();
    NavigationSystem& nav = *NavigationSystem::find();
    ASSERT_TRUE(nav.build());
    for (const Vector3& p : {Vector3{0, 0, 0}, Vector3{1, 0, 4}, Vector3{0, 2, 0}}) {
        const std::optional<Vector3> near = nav.nearestPoint(p);
        ASSERT_TRUE(near.has_value());
        EXPECT_FALSE(insideObstacle(*near)) << "mesh at x=" << near->x << " z=" << near->z;
    }
    for (const Vector3& c : nav.pathCorners(kStart, kGoal)) {
        EXPECT_FALSE(insideObstacle(c)) << "corner at x=" << c.x << " z=" << c.z;
    }
}

TEST_F(NavTest, StoppedAgentKeepsItsPathAndResumes) {
    floor();
    block();
    NavMeshAgent& dog = agent();
    ASSERT_TRUE(dog.setDestination(kGoal));
    run(25, 0.02);
    const float before = dog.remainingDistance();

    dog.setIsStopped(true);
    const Vector3 held = dog.transform().position();
    run(30, 0.02);
    EXPECT_TRUE(dog.isStopped());
    EXPECT_LT(Vector3::distance(dog.transform().position(), held), 1e-3f);
    EXPECT_TRUE(dog.hasPath());
    EXPECT_NEAR(dog.remainingDistance(), before, 0.05f);
    // A new destination keeps the agent stopped.
    ASSERT_TRUE(dog.setDestination(kGoal));
    run(10, 0.02);
    EXPECT_TRUE(dog.isStopped());
    EXPECT_LT(Vector3::distance(dog.transform().position(), held), 1e-3f);

    dog.setIsStopped(false);
    const int frames =
        runUntil([&] { return Vector3::distance(dog.transform().position(), kGoal) < 0.3f; }, 1000);
    EXPECT_LT(frames, 1000);
}

TEST_F(NavTest, StoppingDistanceHaltsShortOfTheDestination) {
    floor();
    NavMeshAgent& dog = agent({-8, 0, 8});
    dog.setStoppingDistance(3);
    ASSERT_TRUE(dog.setDestination({8, 0, 8}));
    run(300, 0.02);
    const float left = Vector3::distance(dog.transform().position(), {8, 0, 8});
    EXPECT_GT(left, 2.0f);
    EXPECT_LT(left, 3.5f);
}

TEST_F(NavTest, AgentsFreezeAtTimeScaleZero) {
    floor();
    block();
    NavMeshAgent& dog = agent();
    ASSERT_TRUE(dog.setDestination(kGoal));
    run(10, 0.02);
    clock().setTimeScale(0);
    const Vector3 held = dog.transform().position();
    run(50, 0.02);
    EXPECT_EQ(dog.transform().position(), held);
    clock().setTimeScale(1);
    run(10, 0.02);
    EXPECT_GT(Vector3::distance(dog.transform().position(), held), 0.5f);
}

// Every path operation on an agent that is not live or not on the mesh is refused the same way.
struct InvalidCase {
    const char* label;
    std::function<void(NavMeshAgent&)> make;
};

class InvalidAgent : public NavTest, public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(InvalidAgent, PathOperationsLogAndChangeNothing) {
    floor();
    NavMeshAgent& dog = agent();
    ASSERT_TRUE(dog.setDestination({5, 0, 5}));
    run(2, 0.02);
    const Vector3 dest = dog.destination();
    GetParam().make(dog);
    log.clear();

    EXPECT_FALSE(dog.setDestination({-5, 0, -5}));
    EXPECT_EQ(dog.destination(), dest);
    EXPECT_FALSE(dog.isStopped());
    dog.setIsStopped(true);
    EXPECT_EQ(dog.remainingDistance(), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(dog.pathPending());
    dog.resetPath();
    EXPECT_EQ(log.count(LogLevel::Error, "only valid on an active agent placed on the navigation mesh"), 6)
        << log.text();
    // Plain settings still apply.
    dog.setSpeed(1.5f);
    EXPECT_EQ(dog.speed(), 1.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Nav, InvalidAgent,
    ::testing::Values(InvalidCase{"InactiveObject", [](NavMeshAgent& a) { a.gameObject().setActive(false); }},
                      InvalidCase{"DisabledAgent", [](NavMeshAgent& a) { a.setEnabled(false); }},
                      InvalidCase{"OffTheMesh",
                                  [](NavMeshAgent& a) {
                                      EXPECT_FALSE(a.warp({200, 0, 200}));
                                  }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(NavTest, ReenabledAgentIsPlacedOnTheMeshWithNoPath) {
    floor();
    NavMeshAgent& dog = agent();
    ASSERT_TRUE(dog.setDestination({8, 0, 8}));
    run(10, 0.02);
    ASSERT_TRUE(dog.hasPath());

    dog.gameObject().setActive(false);
    EXPECT_EQ(NavigationSystem::find()->placedAgentCount(), 0);
    dog.transform().setPosition({3, 1.5f, -2});
    dog.gameObject().setActive(true);

    EXPECT_TRUE(dog.isOnNavMesh());
    EXPECT_FALSE(dog.hasPath());
    EXPECT_EQ(dog.remainingDistance(), std::numeric_limits<float>::infinity());
    EXPECT_NEAR(dog.transform().position().y, 0, 0.25f) << "not put down on the mesh";
    run(10, 0.02);
    EXPECT_NEAR(dog.transform().position().x, 3, 1e-3f) << "moved without a path";
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
}

TEST_F(NavTest, DestinationsAndBuildsWithoutMesh) {
    floor();
    NavMeshAgent& dog = agent();
    EXPECT_FALSE(dog.setDestination({200, 0, 200})) << "no mesh point near it";
    EXPECT_EQ(log.count(LogLevel::Error), 0) << "an unreachable destination is not an error";

    // Only obstacles: a clear error, no mesh, and the agent is off it.
    dog.gameObject().setActive(false);
    GameObject::find("floor")->setActive(false);
    block();
    EXPECT_FALSE(NavigationSystem::find()->build());
    EXPECT_FALSE(NavigationSystem::find()->hasMesh());
    EXPECT_EQ(log.count(LogLevel::Error, "no walkable NavMeshSource"), 1) << log.text();
}

TEST_F(NavTest, SourceChangesRebuildTheMeshBeforeItsNextUse) {
    floor();
    NavMeshAgent& dog = agent();
    ASSERT_TRUE(dog.setDestination(kGoal));
    run(2, 0.02);
    EXPECT_NEAR(*NavigationSystem::find()->pathLength(kStart, kGoal), 16, 0.5f);

    block();
    engine().step(0.02);
    EXPECT_GT(*NavigationSystem::find()->pathLength(kStart, kGoal), 18.0f);
    EXPECT_TRUE(dog.isOnNavMesh());
    EXPECT_FALSE(dog.hasPath()) << "a rebuild drops paths";
}

TEST_F(NavTest, InvalidSettingsAreRefused) {
    NavMeshSource& s = source("box", NavSourceKind::Walkable, {}, {2, 2, 2});
    s.setSize({0, 1, 1});
    EXPECT_EQ(s.size(), (Vector3{2, 2, 2}));
    NavMeshAgent& dog = agent();
    dog.setSpeed(-1);
    dog.setAcceleration(0);
    dog.setStoppingDistance(std::nanf(""));
    EXPECT_EQ(dog.speed(), 6);
    EXPECT_EQ(dog.acceleration(), 20);
    EXPECT_EQ(dog.stoppingDistance(), 0);
    EXPECT_EQ(log.count(LogLevel::Error), 4) << log.text();
}

TEST_F(NavTest, MovingTheTransformTeleportsTheAgentTowardItsDestination) {
    floor();
    block();
    NavMeshAgent& dog = agent();
    ASSERT_TRUE(dog.setDestination(kGoal));
    run(20, 0.02);
    ASSERT_TRUE(dog.hasPath());

    // Past the block: the agent carries on from there, not from where the crowd had it.
    dog.transform().setPosition({5, 0.3f, 6});
    engine().step(0.02);
    EXPECT_LT(Vector3::distance(dog.transform().position(), {5, 0, 6}), 0.5f);
    EXPECT_LT(Vector3::distance(dog.nextPosition(), dog.transform().position()), 1e-3f);
    EXPECT_TRUE(dog.hasPath() || dog.pathPending());
    const int frames =
        runUntil([&] { return Vector3::distance(dog.transform().position(), kGoal) < 0.3f; }, 200);
    EXPECT_LT(frames, 200) << "the agent went back for its old position";

    // Moved and given a destination in the same frame: the path starts where it was put.
    dog.transform().setPosition({-8, 0, -10});
    ASSERT_TRUE(dog.setDestination({-8, 0, 10}));
    EXPECT_LT(Vector3::distance(dog.nextPosition(), {-8, 0, -10}), 0.3f);
    run(10, 0.02);
    EXPECT_LT(dog.transform().position().z, -8.0f);
    EXPECT_GT(dog.transform().position().z, -10.0f);
    EXPECT_NEAR(dog.transform().position().x, -8, 0.3f);

    // A move just before a rebuild is kept too.
    dog.transform().setPosition({-10, 0, 12});
    source("crate", NavSourceKind::Obstacle, {10, 0.5f, 10}, {1, 1, 1});
    engine().step(0.02);
    EXPECT_LT(Vector3::distance(dog.transform().position(), {-10, 0, 12}), 0.3f);

    // Off the mesh: the agent leaves it.
    dog.transform().setPosition({200, 0, 200});
    engine().step(0.02);
    EXPECT_FALSE(dog.isOnNavMesh());
    EXPECT_EQ(log.count(LogLevel::Warning, "away from the navigation mesh"), 1) << log.text();
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
}

TEST_F(NavTest, WithoutUpdatePositionTheTransformIsLeftAlone) {
    floor();
    NavMeshAgent& dog = agent({-8, 0, 0});
    dog.setUpdatePosition(false);
    ASSERT_TRUE(dog.setDestination({8, 0, 0}));
    const Vector3 put = dog.transform().position();
    run(30, 0.02);
    EXPECT_EQ(dog.transform().position(), put);
    EXPECT_GT(dog.nextPosition().x, -6.0f);
    // Moving the transform is not a teleport then.
    dog.transform().setPosition({0, 0, 10});
    run(5, 0.02);
    EXPECT_LT(dog.nextPosition().z, 1.0f);
    // Switched back on, the transform jumps to the simulated position.
    dog.setUpdatePosition(true);
    EXPECT_LT(Vector3::distance(dog.transform().position(), dog.nextPosition()), 1e-3f);
    run(5, 0.02);
    EXPECT_LT(Vector3::distance(dog.transform().position(), dog.nextPosition()), 1e-3f);
    EXPECT_TRUE(dog.hasPath());
}

// An agent tilted by game code walks along +x; the up-axis flag decides whether the tilt stays.
struct UpAxisCase {
    const char* label;
    bool updateUpAxis;
    float tiltAfter; // degrees between the transform's up and +y after walking
};

class AgentUpAxis : public NavTest, public ::testing::WithParamInterface<UpAxisCase> {};

TEST_P(AgentUpAxis, DecidesWhetherTurningLevelsTheObject) {
    floor();
    NavMeshAgent& dog = agent({-8, 0, 0});
    dog.setAngularSpeed(720);
    dog.setUpdateUpAxis(GetParam().updateUpAxis);
    // Facing -z, rolled 25 degrees about its forward axis.
    dog.transform().setRotation(Quaternion::euler(0, 180, 25));
    ASSERT_TRUE(dog.setDestination({8, 0, 0}));
    run(60, 0.02);
    const Vector3 up = dog.transform().up();
    EXPECT_NEAR(Vector3::angle(up, Vector3::up()), GetParam().tiltAfter, 1.0f);
    // Either way the object turned to face its way along x.
    const Vector3 f = dog.transform().forward();
    EXPECT_GT(f.x, 0.85f) << f.x << " " << f.y << " " << f.z;
}

INSTANTIATE_TEST_SUITE_P(Nav, AgentUpAxis,
                         ::testing::Values(UpAxisCase{"AlignedWithTheMesh", true, 0},
                                           UpAxisCase{"KeptAsGameCodeSetIt", false, 25}),
                         [](const auto& info) { return std::string(info.param.label); });

// A level authored once: the floor and the obstacles are the physics colliders, marked for
// navigation in scene data. The block between start and goal is an L-shaped mesh.
constexpr const char* kColliderLevel = R"({"objects": [
  {"name": "Floor", "position": [0, -0.1, 0],
   "components": [{"type": "BoxCollider", "size": [30, 0.2, 30]},
                  {"type": "NavMeshSource", "kind": "Walkable", "fromColliders": true}],
   "children": [
     {"name": "Zone", "position": [-5, 1.1, 10],
      "components": [{"type": "BoxCollider", "size": [4, 2, 4], "isTrigger": true}]},
     {"name": "Stage", "position": [5, 1.1, 10],
      "components": [{"type": "BoxCollider", "size": [3, 2, 3]},
                     {"type": "NavMeshSource", "enabled": false, "fromColliders": true}]}]},
  {"name": "Wall", "components": [
     {"type": "MeshCollider",
      "vertices": [[-2,0,-5],[2,0,-5],[2,0,3],[6,0,3],[6,0,5],[-2,0,5],[2,0,5],
                   [-2,2,-5],[2,2,-5],[2,2,3],[6,2,3],[6,2,5],[-2,2,5],[2,2,5]],
      "indices": [7,8,13, 7,13,12, 9,10,11, 9,11,13,
                  0,1,8, 0,8,7, 1,2,9, 1,9,8, 2,3,10, 2,10,9, 3,4,11, 3,11,10,
                  4,5,12, 4,12,11, 5,0,7, 5,7,12]},
     {"type": "NavMeshSource", "kind": "Obstacle", "fromColliders": true}]},
  {"name": "Rocks", "components": [{"type": "NavMeshSource", "kind": "Obstacle", "fromColliders": true}],
   "children": [
     {"name": "Boulder", "position": [-9, 1, -10], "components": [{"type": "SphereCollider", "radius": 1.5}]},
     {"name": "Pillar", "position": [0, 2, -11],
      "components": [{"type": "CapsuleCollider", "radius": 1, "height": 4}]},
     {"name": "Log", "position": [9, 0.5, -10], "rotation": [0, 90, 0],
      "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 5, "direction": 0}]},
     {"name": "Crate", "position": [10, 1, 8], "rotation": [0, 45, 0],
      "components": [{"type": "BoxCollider", "size": [4, 2, 1]}]}]}
]})";

class NavColliderTest : public NavTest {
public:
    NavColliderTest() {
        engine::registerPhysicsTypes(engine().types());
        engine::SceneLoader loader(engine(), {});
        loader.buildDocument(engine::Json::parse(kColliderLevel), "colliders.json", engine().activeScene());
    }
    static NavigationSystem& nav() { return *NavigationSystem::find(); }
    // Whether the mesh covers `p` (at ground height; the mesh may sit up to a voxel above it).
    static bool walkable(Vector3 p) {
        const std::optional<Vector3> near = nav().nearestPoint(p);
        return near && Vector3::distance({near->x, 0, near->z}, {p.x, 0, p.z}) < 0.1f &&
               std::fabs(near->y - p.y) < 0.35f;
    }
    // Horizontal distance from `centre` to the mesh point nearest it.
    static float clearance(const Vector3& centre) {
        const std::optional<Vector3> near = nav().nearestPoint({centre.x, 0, centre.z});
        return near ? Vector3::distance({near->x, 0, near->z}, {centre.x, 0, centre.z}) : -1;
    }
};

TEST_F(NavColliderTest, CollidersOfMarkedObjectsShapeTheMesh) {
    ASSERT_TRUE(nav().build()) << log.text();
    // The floor's top is ground; the L-shaped wall is solid but its notch is not.
    EXPECT_TRUE(walkable({-8, 0, 0}));
    EXPECT_TRUE(walkable({12, 0, -2}));
    EXPECT_TRUE(walkable({3.5f, 0, 0.5f})) << "the mesh's notch was filled in";
    for (const Vector3& inside : {Vector3{0, 0, 0}, Vector3{0, 2, -4}, Vector3{4, 0, 4}, Vector3{5, 2, 4}}) {
        EXPECT_FALSE(walkable(inside)) << inside.x << ", " << inside.y << ", " << inside.z;
    }
    // Round shapes keep the agent radius (0.5 m) off their surface.
    EXPECT_GT(clearance({-9, 0, -10}), 1.5f + 0.3f) << "sphere";
    EXPECT_GT(clearance({0, 0, -11}), 1.0f + 0.3f) << "upright capsule";
    // The log lies along world z (its x axis turned by 90 degrees): its ends are solid, its sides not.
    EXPECT_FALSE(walkable({9, 0, -12}));
    EXPECT_TRUE(walkable({10.5f, 0, -10}));
    // The crate is turned 45 degrees: its corners are solid, the rest of its bounding box is not.
    const Quaternion turn = Quaternion::euler(0, 45, 0);
    EXPECT_FALSE(walkable(Vector3{10, 0, 8} + turn * Vector3{1.6f, 0, 0}));
    EXPECT_TRUE(walkable(Vector3{10, 0, 8} + turn * Vector3{0, 0, 1.6f})) << "carved as its bounding box";
    // Triggers and objects with a source of their own (disabled here) add no ground.
    for (const Vector3& top : {Vector3{-5, 2.1f, 10}, Vector3{5, 2.1f, 10}}) {
        const std::optional<Vector3> near = nav().nearestPoint(top);
        ASSERT_TRUE(near.has_value());
        EXPECT_NEAR(near->y, 0, 0.25f) << "a walkable top at x=" << top.x;
    }
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
    EXPECT_EQ(log.count(LogLevel::Warning), 0) << log.text();
}

TEST_F(NavColliderTest, AgentWalksAroundAMeshObstacle) {
    NavMeshAgent& dog = agent();
    ASSERT_TRUE(dog.setDestination(kGoal));
    bool entered = false;
    const int frames = runUntil(
        [&] { return Vector3::distance(dog.transform().position(), dog.destination()) < 0.3f; }, 1000,
        [&] {
            const Vector3 p = dog.transform().position();
            entered |=
                (p.x > -2 && p.x < 2 && p.z > -5 && p.z < 5) || (p.x > 2 && p.x < 6 && p.z > 3 && p.z < 5);
        });
    EXPECT_LT(frames, 1000);
    EXPECT_FALSE(entered);
    EXPECT_GT(*nav().pathLength(kStart, kGoal), 18.0f);
}

TEST_F(NavColliderTest, SourceWithoutCollidersIsReported) {
    GameObject& empty = GameObject::create("Empty");
    empty.addComponent<NavMeshSource>().setFromColliders(true);
    ASSERT_TRUE(nav().build());
    EXPECT_EQ(log.count(LogLevel::Warning, "NavMeshSource on \"Empty\": fromColliders is set but"), 1)
        << log.text();
    // Disabling the floor's collider leaves only obstacles: no mesh, and the usual error.
    GameObject::find("Floor")->getComponent<engine::Collider>()->setEnabled(false);
    nav().markDirty();
    EXPECT_FALSE(nav().build());
    EXPECT_EQ(log.count(LogLevel::Error, "no walkable NavMeshSource"), 1) << log.text();
}

} // namespace
} // namespace enginetest
