// Navigation module: the mesh built from NavMeshSource boxes and agents walking it, driven through
// Engine::step like game code is.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavTypes.h"
#include "engine/nav/NavigationSystem.h"
#include "tests/engine/Recorder.h"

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
        NavigationSystem::install(engine());
    }

    static NavMeshSource& source(const std::string& name, NavSourceKind kind, const Vector3& at,
                                 const Vector3& size) {
        GameObject& go = GameObject::create(name);
        go.transform().setPosition(at);
        auto& s = go.addComponent<NavMeshSource>();
        s.setKind(kind);
        s.setSize(size);
        return s;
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

} // namespace
} // namespace enginetest
