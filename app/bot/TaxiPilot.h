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

    std::string name() const override { return "taxi"; }
    bool claims(const PilotContext& context) const override;
    void drive(PilotContext& context) override;
    void sceneChanged() override;

private:
    void walk(PilotContext& context, const engine::Vector3& from, const engine::Vector3& to, float cameraYaw);
    void trace(PilotContext& context, const char* what, const engine::Vector3& from, const engine::Vector3& to,
               float speed, std::size_t corners);

    CarDriving driving_ = [] {
        CarDriving d;
        d.cruise = 10;
        d.cornerReached = 3;
        d.arriveSpeed = 3;
        return d;
    }();
    GridRoads roads_;
    // The driving route, planned when the leg's marker moved; corners are dropped as they are passed.
    std::vector<engine::Vector3> drivePlan_;
    engine::Vector3 drivePlannedFor_{1e9f, 0, 1e9f};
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
