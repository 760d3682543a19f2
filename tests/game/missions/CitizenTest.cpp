// Citizens: their routes from the registry, the start on the route, the every-third-frame scheduler
// and the failure when a vehicle hits one.

#include "tests/game/missions/MissionWorld.h"

#include "game/core/gameController.h"
#include "game/missions/citizenWanders.h"
#include "game/missions/updateSaving.h"
#include "game/missions/waypointsC.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using mission_test::MissionWorld;

// Runs citizens in a small world and checks how they choose, follow and leave a route. The
// constructor prepares what a citizen relies on: navigation, a ground to build the mesh from, a
// level controller and a registry with two routes. A test then creates its citizen with citizen()
// and, where walking has to advance, hands it to scheduler(), since the walking steps come from
// there. Everything lives in the world w, where time passes when a test calls frames() or until();
// a default frame is 1/30 s.
class CitizenTest : public ::testing::Test {
protected:
    CitizenTest() {
        engine::NavigationSystem::install(w.engine()).setCacheDirectory({});
        w.ground().addComponent<engine::NavMeshSource>().setFromColliders(true);
        w.levelController(3);
        engine::GameObject& reg = w.point("Routes", {});
        reg.addComponent<game::waypointsC>();
        // Route 0: a square loop of four points; route 1: two points.
        route(reg, "Square", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
        route(reg, "Line", {{-20, 0, -20}, {-20, 0, 20}});
    }
    // Adds one route under the registry. The order of the calls gives the route its number, and
    // the order of the points gives the waypoint index, which the tests read back with
    // tPoints->child(i).
    void route(engine::GameObject& reg, const std::string& name, const std::vector<engine::Vector3>& points) {
        engine::GameObject& r = w.point(name, {});
        r.transform().setParent(&reg.transform(), false);
        for (std::size_t i = 0; i < points.size(); ++i) {
            w.point(name + std::to_string(i), points[i]).transform().setParent(&r.transform(), true);
        }
    }
    game::citizenWanders& citizen(const std::string& name, const engine::Vector3& at, int way, bool direct,
                                  bool assign = false, int num = 0, float speed = 1.5f) {
        engine::GameObject& c = w.point(name, at);
        // The object stays inactive until its components and fields are set, so that what the
        // citizen does on waking already sees its route, start and speed.
        c.setActive(false);
        c.setTag("citizen");
        c.addComponent<engine::NavMeshAgent>();
        c.addComponent<engine::Rigidbody>().setIsKinematic(true);
        auto& body = c.addComponent<engine::BoxCollider>();
        body.setSize({0.5f, 1.7f, 0.5f});
        // Half of the 1.7 m height, so the box reaches from 0 to 1.7 and the object's position is
        // at the feet.
        body.setCenter({0, 0.85f, 0});
        auto& cw = c.addComponent<game::citizenWanders>();
        cw.wayNum = way;
        cw.directFromPoint = direct;
        cw.assignWayNum = assign;
        cw.assignNum = num;
        cw.Speed = speed;
        cw.radDist = 0.5f;
        c.setActive(true);
        return cw;
    }
    // Puts the citizens in the scheduler's list before a frame runs. The scheduler then needs its
    // half second of start delay before the first step.
    game::updateSaving& scheduler(const std::vector<game::citizenWanders*>& list) {
        auto& s = w.point("Scheduler", {}).addComponent<game::updateSaving>();
        for (auto* c : list) {
            s.arrayCitizens.emplace_back(c);
        }
        return s;
    }
    // Distance on the ground plane: both heights are set to 0, so an agent standing slightly above
    // or below a waypoint still counts as being on it.
    static float flat(const engine::Vector3& a, const engine::Vector3& b) {
        return engine::Vector3::distance({a.x, 0, a.z}, {b.x, 0, b.z});
    }

    MissionWorld w;
};

TEST_F(CitizenTest, TheStartingWaypointFollowsAssignNumOrIsRandomOnTheRoute) {
    struct Case {
        bool assign;
        int num;
        int index;       // expected target waypoint, -1: random in 1..3
        int placedOn;    // expected waypoint placed on, -1: index - 1
    };
    // The route has four points, so 4 and -1 lie just outside its range and fall back to waypoint
    // 0. Inside the range the citizen stands one point behind its target, as with 2, which places
    // it on 1; target 0 has no point before it and is placed on 0 itself.
    const std::vector<Case> cases = {{true, 2, 2, 1}, {true, 0, 0, 0}, {true, 4, 0, 0}, {true, -1, 0, 0},
                                     {false, 0, -1, -1}};
    int n = 0;
    for (const Case& k : cases) {
        // The citizen is created over 50 m from the square, so it can end near a waypoint only by
        // being placed there.
        auto& c = citizen("C" + std::to_string(n++), {50, 0, 50}, 0, true, k.assign, k.num);
        w.frames(2);
        SCOPED_TRACE(testing::Message() << "assign " << k.assign << " num " << k.num);
        ASSERT_EQ(c.waypointCount(), 4);
        if (k.index >= 0) {
            EXPECT_EQ(c.index, k.index);
        } else {
            EXPECT_GE(c.index, 1);
            EXPECT_LE(c.index, 3);
        }
        // For the random start the expected place follows from the index drawn: a target of 3
        // means standing on 2.
        const int on = k.placedOn >= 0 ? k.placedOn : c.index - 1;
        EXPECT_LT(flat(c.transform().position(), c.tPoints->child(on)->position()), 0.6f);
    }
}

TEST_F(CitizenTest, WithoutDirectFromPointTheCitizenWalksFromWhereItStandsAndSpeedsComeFromSpeed) {
    auto& c = citizen("Walker", {3, 0, -3}, 1, false, false, 0, 2);
    w.frames(2);
    EXPECT_EQ(c.index, 0);
    EXPECT_FLOAT_EQ(c.agent->speed(), 2) << "Speed x offsetToNav";
    EXPECT_LT(flat(c.transform().position(), {3, 0, -3}), 0.5f);
    // Both points of this route have x = -20, so this shows the right route, while index 0 above
    // shows the right point.
    EXPECT_FLOAT_EQ(c.agent->destination().x, -20);
}

TEST_F(CitizenTest, TheSchedulerStartsAfterHalfASecondAndStepsEveryThirdFrame) {
    auto& c = citizen("Walker", {0, 0, 0}, 0, true, true, 1);
    auto& s = scheduler({&c});
    w.frames(14); // 0.47 s
    EXPECT_FALSE(s.start_);
    // Sixteen frames make 0.53 s, just past the half second that fourteen frames had not reached.
    w.frames(2);
    ASSERT_TRUE(s.start_);
    // The distance is measured only on steps: it changes on every third frame and stays between.
    std::vector<int> changed;
    float last = c.distance;
    for (int f = 0; f < 12; ++f) {
        w.frames(1);
        if (c.distance != last) {
            // The count is read right after the frame that changed the distance, so it belongs to
            // that step.
            changed.push_back(s.count);
            last = c.distance;
        }
    }
    ASSERT_FALSE(changed.empty());
    for (int count : changed) {
        EXPECT_EQ(count % 3, 0) << "stepped on frame count " << count;
    }
    // Twelve frames with a step in every third give about four steps, so three changes leave room
    // for one at the edge.
    EXPECT_GE(changed.size(), 3u);
}

TEST_F(CitizenTest, RoutesLoopAndAnArrivalRadiusCoveringThreeFramesKeepsTheCitizenWalking) {
    // At 3 m/s three frames cover 0.3 m, less than the radius of 0.5 set in citizen(), so a step
    // cannot jump across the arrival zone.
    auto& c = citizen("Walker", {0, 0, 0}, 0, true, true, 1, 3);
    scheduler({&c});
    w.frames(1);
    // Around the 40 m square at 3 m/s: the fourth point and back to the first within 20 s.
    std::vector<int> seen;
    // The condition also does the recording: it notes the index whenever it differs from the last
    // one noted. Five entries mean four arrivals, or about 13 s of walking.
    w.until([&] {
        if (seen.empty() || seen.back() != c.index) {
            seen.push_back(c.index);
        }
        return seen.size() >= 5;
    }, 25);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1})) << "the route loops back to waypoint 0";
}

TEST_F(CitizenTest, AnArrivalRadiusSmallerThanThreeFramesOfWalkingIsStepped) {
    // At 12 m/s a citizen covers 1.2 m between steps; radius 0 + 0.3 can be stepped over. The agent
    // still stops at its target and is then found inside the radius, so the walk goes on, later.
    auto& fast = citizen("Fast", {0, 0, 0}, 0, true, true, 1, 12);
    fast.radDist = 0;
    scheduler({&fast});
    EXPECT_GT(w.until([&] { return fast.index == 2; }, 10), 0);
}

TEST_F(CitizenTest, AVehicleHittingACitizenFailsTheLevelOnceWithTheMessage) {
    auto& c = citizen("Walker", {0, 0, 0}, 0, true, true, 1);
    auto& s = scheduler({&c});
    // 20 frames are 0.67 s, so the scheduler is already stepping the citizen when the hit comes.
    w.frames(20);
    const engine::Vector3 before = c.transform().position();
    // What the player's car sends to a citizen it touches.
    c.gameObject().sendMessage("takar");
    EXPECT_TRUE(c.hit());
    EXPECT_NEAR(c.transform().position().y, before.y + 1, 1e-4f);
    EXPECT_FALSE(c.enabled());
    EXPECT_FALSE(c.agent->enabled());
    c.gameObject().sendMessage("takar");
    w.frames(30); // 1 s
    EXPECT_FALSE(game::gameController::GamePlayOver);
    // The index is noted while the failure is still pending. More than 1 s and at most 3 s after
    // the hit the level must be over, with the index unchanged.
    const int index = c.index;
    ASSERT_GE(w.until([] { return game::gameController::GamePlayOver; }, 2), 0);
    EXPECT_EQ(game::gameController::instance->textFail, "You killed a citizen!");
    EXPECT_EQ(c.index, index) << "a hit citizen is not steered";
    (void)s;
}

} // namespace
