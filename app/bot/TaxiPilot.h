#pragma once
// The bot on the taxi shifts (scene 31). Each leg shows one marker: on foot it walks the driver there
// along the middle of the streets (the town has no navigation mesh, and the traffic keeps to its lanes,
// so the centre lines are clear), running on the long stretches; at the wheel it drives the cab along
// the street grid into the yellow stop and holds still there until the fare is in or out. While a
// cutscene plays, or between legs, it keeps its hands off.

#include "app/bot/CarDriving.h"
#include "app/bot/GridRoads.h"
#include "app/bot/Pilot.h"

#include "engine/math/Vector3.h"

#include <vector>

namespace engine {
class Rigidbody;
class Transform;
} // namespace engine

namespace game {
class trafficCar;
} // namespace game

namespace app::bot {

class TaxiPilot final : public Pilot {
public:
    // Metres from a walking corner at which it counts as reached.
    static constexpr float CornerReached = 1.2f;
    // Run (x2.5) while the way ahead is at least this long.
    static constexpr float RunDistance = 6;
    // Less than this many metres in StuckWindow seconds while walking: stuck.
    static constexpr float StuckMetres = 0.5f;
    static constexpr double StuckWindow = 1.5;
    // Seconds the cab waits for traffic in its way before it goes on regardless.
    static constexpr double MaxYield = 4;
    // Slower than this (m/s) for StuckSeconds while it means to drive: the cab is stuck.
    static constexpr float StuckSpeed = 0.6f;
    static constexpr double StuckSeconds = 1.0;
    // A way that starts further behind than this (metres) is reached by turning round, not backing up.
    static constexpr float TurnRoundBeyond = 8;
    // Degrees off the cab's heading from which a way counts as behind it (less: CarDriving's turn).
    static constexpr float TurnRoundAngle = 110;
    // Metres a turn in the street costs against driving round a block, when the plan picks between them.
    static constexpr float TurnRoundCost = 60;

    std::string name() const override { return "taxi"; }
    bool claims(const PilotContext& context) const override;
    void drive(PilotContext& context) override;
    void sceneChanged() override;

private:
    // A manoeuvre in the street, steered instead of the route while it lasts.
    struct Manoeuvre {
        // TurnRound: shunt until facing the way out; BackOut: reverse out of a stopped car's way;
        // PullOut: pinned behind, turn in the street (toward `heading`) until off that car's line.
        enum class Kind { None, TurnRound, BackOut, PullOut } kind = Kind::None;
        // TurnRound and PullOut: the yaw to turn toward.
        float heading = 0;
        engine::Vector3 startedAt;
        // BackOut: the lock while reversing; BackOut and PullOut: the traffic car whose way it clears.
        float backSteer = 0;
        const game::trafficCar* blocker = nullptr;
        // 1 forward, -1 reverse.
        int gear = 1;
        double since = 0;
        double gearSince = 0;
        engine::Vector3 gearFrom;
        double stalledSince = -1;
        int shunts = 0;
    };

    // Where the cab stops for a stop marker.
    engine::Vector3 goalFor(const engine::Vector3& stop) const;
    // The way along the streets from `from` (getting onto one first) to `goal`.
    std::vector<engine::Vector3> directRoute(const engine::Vector3& from, const engine::Vector3& goal) const;
    // The street heading (a multiple of 90 degrees) of the way to the current goal from `from`.
    float headingOut(const engine::Vector3& from) const;
    void startManoeuvre(PilotContext& context, Manoeuvre::Kind kind, const engine::Transform& car, const char* why);
    // Steers the manoeuvre under way; false once it is over (the route is planned again).
    bool manoeuvre(PilotContext& context, const engine::Transform& car, const engine::Rigidbody* body);
    void endManoeuvre(PilotContext& context, const char* why);
    void walk(PilotContext& context, const engine::Vector3& from, const engine::Vector3& to, float cameraYaw);
    void trace(PilotContext& context, const char* what, const engine::Vector3& from, const engine::Vector3& to,
               float speed, std::size_t corners);

    static CarDriving freshDriving() {
        CarDriving d;
        d.cruise = 10;
        d.cornerReached = 3;
        d.arriveSpeed = 3;
        return d;
    }
    CarDriving driving_ = freshDriving();
    Manoeuvre move_;
    // A stopped traffic car the cab backed out of the way of, and until when it waits for it to go.
    const game::trafficCar* waitFor_ = nullptr;
    double waitUntil_ = -1;
    double slowSince_ = -1;
    GridRoads roads_;
    // The driving route, planned when the leg's marker moved; corners are dropped as they are passed.
    std::vector<engine::Vector3> drivePlan_;
    engine::Vector3 drivePlannedFor_{1e9f, 0, 1e9f};
    engine::Vector3 driveGoal_;
    double yieldSince_ = -1;
    // The walking route, planned when the leg's marker moved.
    std::vector<engine::Vector3> walkRoute_;
    engine::Vector3 walkPlannedFor_{1e9f, 0, 1e9f};
    std::size_t walkNext_ = 0;
    engine::Vector3 stuckFrom_;
    double stuckSince_ = -1;
    double detourUntil_ = -1;
    float detourSide_ = 1;
    double lastTrace_ = -1e9;
};

} // namespace app::bot
