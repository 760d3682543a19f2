#pragma once
// The bot on the open world's deliveries (scene 30). It drives the car the level hands it (the patrol
// car, then the van at the depot) along the town's street grid to the marker that is up, and waits in
// the marker for the switch. On a low tank it first drives through the nearest fuel station: along the
// street to the end of a clear lane past a fuel pickup (tag "fuel"), through the pickup to the street on
// the far side, and on from there. The on-foot bike level is not played.
//
// A car with wings that starts a leg on the take-off strip, with the marker far round by road, flies:
// it rolls down the strip, presses "fly" at take-off speed, steers straight for the marker at the
// wings' height, dives over the last stretch and presses "fly" again a metre above the ground.

#include "app/bot/CarDriving.h"
#include "app/bot/GridRoads.h"
#include "app/bot/Pilot.h"

#include "engine/core/Ref.h"

#include <optional>
#include <utility>
#include <vector>

namespace engine {
class GameObject;
}

namespace app::bot {

// Where a car at `p` going `heading` plans its route from: `p` on a street; in a crossing, the centre
// line of the street it drives along; off the streets (swung wide), the nearest centre line. So the
// plan does not flip as the car crosses a street's edge or the middle of a crossing.
engine::Vector3 onStreet(const GridRoads& roads, const engine::Vector3& p, const engine::Vector3& heading);

// Along a street to a marker off its centre line (in a lane, at the kerb): on the centre line, clear of
// the traffic both ways, until 14 m short of it. Adds that point before the route's last.
void keepToCentre(const GridRoads& roads, const engine::Vector3& from, std::vector<engine::Vector3>& route);

// The street lines either side of v (the block v lies in); none when v is beyond the outer lines.
std::optional<std::pair<float, float>> streetsAround(const GridRoads& roads, float v);

// A drive through a fuel station: in from `entry` (on a street), over the pickup, out at `exit`.
struct FuelStop {
    engine::Ref<engine::GameObject> pickup;
    engine::Vector3 entry;
    engine::Vector3 exit;
    // Past the entry, in the lane.
    bool inLane = false;
};

// The fuel stop the car at `from` reaches soonest: of every active pickup tagged "fuel", the lanes
// through it from one street across the block to the next, in x or z, that nothing solid blocks.
std::optional<FuelStop> nearestFuelStop(const GridRoads& roads, const engine::Vector3& from);

class OpenWorldPilot final : public Pilot {
public:
    // Below this much fuel the car calls at a station, unless the marker is nearer than NearMarker.
    static constexpr float LowFuel = 0.3f;
    static constexpr float NearMarker = 40;

    std::string name() const override { return "open world"; }
    bool claims(const PilotContext& context) const override;
    void drive(PilotContext& context) override;
    void sceneChanged() override {
        lastTrace_ = -1e9;
        fuelStop_.reset();
        nextFuelLook_ = -1e9;
        flight_ = Flight::Undecided;
        flightCar_ = {};
    }

    // Flying pays when the road is this much longer than the straight line (and that is long).
    static constexpr float FlyWhenRoadOver = 1.5f;
    static constexpr float FlyAtLeast = 60;
    // Metres per second at which the rolling car takes off.
    static constexpr float TakeOffSpeed = 11;
    // Metres from the marker at which the dive starts, and the height at which it lands.
    static constexpr float DiveWithin = 45;
    static constexpr float LandBelow = 1.3f;
    // Metres above water that a dive keeps (the wall round it is under one).
    static constexpr float HoldOverWater = 2.5f;

private:
    // The van is long and turns wide: into the corners early and not fast.
    CarDriving driving_ = [] {
        CarDriving d;
        d.cruise = 10;
        d.cornerReached = 3;
        return d;
    }();
    GridRoads roads_;
    std::optional<FuelStop> fuelStop_;
    double nextFuelLook_ = -1e9;
    double blockedSince_ = -1;
    double forwardUntil_ = -1;

    // Backing into something that does not give (a car waiting behind): pull forward a moment.
    void unstickReverse(BotInput& in, const engine::GameObject& car, const engine::Vector3& target, double now);
    double lastTrace_ = -1e9;

    enum class Flight { Undecided, No, Roll, Up, Landed };
    Flight flight_ = Flight::Undecided;
    engine::Ref<engine::GameObject> flightCar_;
    double flightSwitchAt_ = -1e9;
    // Handles this frame when the car flies (or rolls to take off); false when it drives.
    bool fly(BotInput& in, engine::GameObject& car, const engine::Vector3& marker, PilotContext& context);

    // The route for this frame while calling at a station; empty when done (or none is needed).
    std::vector<engine::Vector3> refuelRoute(const engine::Vector3& from, const engine::Vector3& marker,
                                             PilotContext& context);
};

} // namespace app::bot
