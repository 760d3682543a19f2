// The scent trail: the agent choice by height, footprints every quarter second from the pool, the
// restart, the arrival and the binding to the player.

#include "tests/game/missions/MissionWorld.h"

#include "game/core/statics_.h"
#include "game/missions/footsteps_agent.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using mission_test::MissionWorld;

// Lays a straight trail along z on flat ground, from the origin to z = 40, with one agent at
// height 0. Tests move the end point or add agents before they start the trail. `trail` and `bin`
// point into the engine owned by `w`.
class ScentTrailTest : public ::testing::Test {
protected:
    ScentTrailTest() {
        // MissionWorld does not install navigation, so it is added here before the ground gets its
        // mesh source and before any agent is made.
        engine::NavigationSystem::install(w.engine()).setCacheDirectory({});
        w.ground().addComponent<engine::NavMeshSource>().setFromColliders(true);
        engine::GameObject& go = w.point("Trail", {});
        // Kept inactive until both ends, the print container, the template and the first agent are
        // set.
        go.setActive(false);
        trail = &go.addComponent<game::footsteps_agent>();
        trail->startPos = engine::Ref<engine::Transform>(&w.point("TrailStart", {0, 0, 0}).transform());
        trail->endPos = engine::Ref<engine::Transform>(&w.point("TrailEnd", {0, 0, 40}).transform());
        bin = &w.point("Footprints", {});
        trail->binFoots = engine::Ref<engine::Transform>(&bin->transform());
        engine::GameObject& foot = w.point("FootTemplate", {});
        foot.setActive(false);
        trail->footTemplate = engine::Ref<engine::GameObject>(&foot);
        agent(0);
        go.setActive(true);
        w.frames(1);
    }
    // Adds an agent at the end of the list, so its index follows the order of the calls. It stands
    // at (-30, y, -30), away from the trail, so prints near x = 0 show that the agent was brought
    // to the start point.
    engine::NavMeshAgent& agent(float y, float speed = 4) {
        engine::GameObject& a = w.point("Agent" + std::to_string(trail->listAgents.size()), {-30, y, -30});
        auto& nav = a.addComponent<engine::NavMeshAgent>();
        nav.setSpeed(speed);
        trail->listAgents.emplace_back(&nav);
        return nav;
    }
    // One footprint per frame at most: frames of 1/60 s.
    static constexpr double Step = 1.0 / 60.0;

    MissionWorld w;
    game::footsteps_agent* trail = nullptr;
    engine::GameObject* bin = nullptr;
};

TEST_F(ScentTrailTest, TheAgentNearestInHeightIsChosenAndTiesKeepTheEarlierOne) {
    // Heights 0 then 10 (the fixture's agent is at 0).
    auto& high = agent(10);
    auto* low = trail->listAgents[0].get();
    struct Case {
        float y;
        engine::NavMeshAgent* chosen;
    };
    // At height 6 the gaps are 6 and 4, so the high agent wins; at 5 both gaps are 5 and the
    // earlier entry stays. At -3 the gaps are 3 and 13, at 40 they are 40 and 30.
    for (const Case& c : {Case{6, &high}, Case{5, low}, Case{-3, low}, Case{40, &high}}) {
        EXPECT_EQ(trail->assignAgent({0, c.y, 0}), c.chosen) << "start at height " << c.y;
        EXPECT_EQ(trail->navAgent.get(), c.chosen);
    }
}

TEST_F(ScentTrailTest, WithNoAgentWithinTheSearchHeightTheNearestIsUsedAndAnEmptyListLaysNoTrail) {
    // Both agents are far below a start 2000 m up: the nearer one still walks (the list is shorter
    // than the slot the search starts from).
    auto& high = agent(10);
    // The gaps are 2000 and 1990, both over the 1000 m limit, so the choice falls back to the
    // smaller one and logs a single warning.
    EXPECT_EQ(trail->assignAgent({0, 2000, 0}), &high);
    EXPECT_EQ(w.log.count(engine::LogLevel::Warning, "no agent within 1000 m"), 1) << w.log.text();

    trail->listAgents.clear();
    EXPECT_EQ(trail->assignAgent({0, 0, 0}), nullptr);
    trail->letsStart123();
    w.frames(60, Step);
    EXPECT_EQ(bin->transform().childCount(), 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    // One error comes from the direct assignAgent() call and one from starting the trail, which
    // looks for an agent as well.
    EXPECT_EQ(w.log.count(engine::LogLevel::Error, "listAgents holds no agent"), 2);
}

// The goal is moved to 90 and the speed set to 3, so the agent covers about 30 units in ten
// seconds and cannot arrive while prints are being counted.
TEST_F(ScentTrailTest, FootprintsAreLaidEveryQuarterSecondAlongThePathAndAtMostFortyInTenSeconds) {
    trail->endPos->setPosition({0, 0, 90});
    auto& nav = *trail->listAgents[0];
    nav.setSpeed(3);
    trail->letsStart123();
    EXPECT_TRUE(trail->walking());
    // The first footprint after 0.25 s, then one per interval.
    w.frames(14, Step);
    // 14 frames are 0.233 s, just short of the first interval, and 16 frames are 0.267 s, just
    // past it.
    EXPECT_EQ(trail->visibleFootprints(), 0);
    w.frames(2, Step);
    EXPECT_EQ(trail->visibleFootprints(), 1);
    w.frames(600 - 16, Step);
    const int laid = trail->visibleFootprints();
    // Ten seconds hold 10 / 0.25 = 40 intervals; the lower bound of 38 allows for intervals that
    // end between two frames.
    EXPECT_LE(laid, 40);
    EXPECT_GE(laid, 38);
    // Along the path: each print where the agent was, a step further on than the one before.
    float lastZ = -1;
    for (engine::Transform* f : bin->transform().children()) {
        const engine::Vector3 p = f->position();
        EXPECT_NEAR(p.x, 0, 0.5f);
        EXPECT_GT(p.z, lastZ);
        lastZ = p.z;
        const engine::Vector3 facing = f->rotation() * engine::Vector3(0, 0, 1);
        // A z part above 0.9 keeps each print within about 26 degrees of the walking direction.
        EXPECT_GT(facing.z, 0.9f) << "prints face the way the agent walks";
    }
}

TEST_F(ScentTrailTest, ARestartClearsTheTrailAndReusesThePoolBeforeGrowingIt) {
    trail->letsStart123();
    w.frames(90, Step); // 1.5 s: 6 prints
    ASSERT_EQ(trail->visibleFootprints(), 6);
    // Copies the list of children, so the order before the restart can be compared with the order
    // after it.
    std::vector<engine::Transform*> pool(bin->transform().children());
    trail->letsStart123();
    EXPECT_EQ(trail->visibleFootprints(), 0) << "all prints go at once";
    EXPECT_EQ(trail->index, 0);
    w.frames(120, Step); // 2 s: 8 prints, the first 6 reused
    EXPECT_EQ(trail->visibleFootprints(), 8);
    // Eight children mean that six prints were reused and two were added; without reuse there
    // would be 14.
    ASSERT_EQ(bin->transform().childCount(), 8);
    for (std::size_t i = 0; i < pool.size(); ++i) {
        EXPECT_EQ(bin->transform().child(static_cast<int>(i)), pool[i]) << "slot " << i << " reused";
    }
    // The new trail starts again at the start.
    EXPECT_LT(bin->transform().child(0)->position().z, 2);
}

TEST_F(ScentTrailTest, ATargetNearTheStartStopsTheAgentBeforeTheFirstPrintAndPrintsStayAfterArrival) {
    trail->endPos->setPosition({0, 0, 1});
    trail->letsStart123();
    w.frames(1, Step);
    // A goal 1 unit away already counts as reached, so walking ends within one frame and the first
    // interval never runs out.
    EXPECT_FALSE(trail->walking());
    w.frames(60, Step);
    EXPECT_EQ(trail->visibleFootprints(), 0);

    trail->endPos->setPosition({0, 0, 8});
    trail->letsStart123();
    // until() returns 0 if the condition holds at once and -1 if it never does, so a positive
    // result proves that the agent walked first and then arrived.
    ASSERT_GT(w.until([&] { return !trail->walking(); }, 10, Step), 0);
    const int laid = trail->visibleFootprints();
    EXPECT_GT(laid, 3);
    EXPECT_LT(engine::Vector3::distance(trail->navAgent->transform().position(), trail->endPos->position()), 1.5f);
    w.frames(60, Step);
    EXPECT_EQ(trail->visibleFootprints(), laid) << "the trail stays, and grows no more";
}

TEST_F(ScentTrailTest, StartingWhilePausedLeavesTheGameRunning) {
    engine::Time::setTimeScale(0);
    // The time scale of 0 stands for a paused game; starting a trail sets it back to 1.
    trail->letsStart123();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(ScentTrailTest, TheTrailFromThePlayerAndTheBindingToATransformOnceGameplayStarts) {
    engine::GameObject& dog = w.point("Dog", {10, 0, 0});
    // Without a player nothing is laid.
    trail->letsStart({10, 0, 30});
    EXPECT_FALSE(trail->walking());
    game::statics_::currentPlayer = engine::Ref<engine::GameObject>(&dog);
    trail->offsetPlayerPosition = {0, 0, 1};
    trail->letsStart({10, 0, 30});
    EXPECT_TRUE(trail->walking());
    // The start is the player's position plus the offset: (10, 0, 0) + (0, 0, 1) = (10, 0, 1).
    EXPECT_LT(engine::Vector3::distance(trail->startPos->position(), {10, 0, 1}), 1e-4f);
    EXPECT_LT(engine::Vector3::distance(trail->endPos->position(), {10, 0, 30}), 1e-4f);
    w.frames(60, Step);
    EXPECT_NEAR(bin->transform().child(0)->position().x, 10, 0.5f);

    engine::Transform& bone = w.point("Bone", {-10, 0, 20}).transform();
    trail->goToThisTransform123(&bone);
    // The end is bound to the bone's transform itself, while the start is bound to the dog only
    // after gameplay has started.
    EXPECT_EQ(trail->endPos.get(), &bone);
    w.frames(5, Step);
    EXPECT_NE(trail->startPos.get(), &dog.transform()) << "waits for the confirmed objective";
    game::statics_::GAMEPLAY_STARTED = true;
    w.frames(1, Step);
    EXPECT_EQ(trail->startPos.get(), &dog.transform());
    // Only the dog moves here. Since the start point is now the dog's own transform, the restarted
    // trail has to begin at x = -10 without being given a new start.
    dog.transform().setPosition({-10, 0, 0});
    trail->letsStart123();
    w.frames(60, Step);
    EXPECT_NEAR(bin->transform().child(0)->position().x, -10, 0.5f) << "from where the player stands";
}

} // namespace
