#pragma once
// The bot on the open world's on-foot level (scene 30, the levels vehicleSwitchGame plays on foot): it
// walks the officer to a parked bike it owns (camera-relative, as a player pushes the stick; along the
// level's walking route first, a WaypointPath beside the walker, waiting while a gate swings), buys one
// through the shop's confirmation when it owns none and can pay, presses Ride where the button shows,
// and rides off the pavement onto the nearest street, where the lock's landing watch passes the level.

#include "app/bot/Pilot.h"
#include "app/bot/VehicleSteering.h"

#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace game {
class thisGameVehicleLock;
}

namespace app::bot {

class OpenWorldBikePilot final : public Pilot {
public:
    std::string name() const override { return "open-world bike"; }
    bool claims(const PilotContext& context) const override;
    void drive(PilotContext& context) override;
    void sceneChanged() override;

    // The street point a rider at `at`, heading `forward`, makes for: on the nearest street centre line
    // (x or z one of the grid's lines), as far on as the heading goes in `lead` metres.
    static engine::Vector3 streetAim(const engine::Vector3& at, const engine::Vector3& forward, float lead = 8);

private:
    // The index under mainBikes of the bike to take: the first owned one, else the first the cash pays
    // for; -1 when neither.
    static int bikeToTake(const game::thisGameVehicleLock& lock);
    void walk(PilotContext& context, const game::thisGameVehicleLock& lock, const engine::Transform& bike);
    void ride(PilotContext& context, const game::thisGameVehicleLock& lock);
    void trace(const PilotContext& context, const std::string& line);

    VehicleSteering steering_;
    double tracedAt_ = -1e9;
    engine::Vector3 stuckFrom_;
    double stuckSince_ = -1;
    double sidestepUntil_ = -1;
    // Route points already reached.
    int routeReached_ = 0;
};

} // namespace app::bot
