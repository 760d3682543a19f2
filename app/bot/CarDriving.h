#pragma once
// Driving a car-kit vehicle for the bot, as a player does with the stick: "Horizontal" steers toward
// the next point of a route, "Vertical" holds a cruising speed (less for the last metres and for sharp
// turns), and "Jump" (the handbrake) stops it at the end. The town's roads are two straight streets
// that cross, so a route is the target itself or the crossing first.

#include "app/bot/BotInput.h"

#include "engine/math/Vector3.h"

#include <vector>

namespace engine {
class Transform;
class Rigidbody;
} // namespace engine

namespace app::bot {

struct TownRoads {
    // Main Street runs along x = mainX, Harbour Road along z = harbourZ.
    float mainX = 0;
    float harbourZ = 40;
    // Metres from a street's centre line that count as on it.
    float halfWidth = 5;
    // Points from `from` to `to` along the streets (the crossing when they are on different ones).
    std::vector<engine::Vector3> route(const engine::Vector3& from, const engine::Vector3& to) const;
    // A point at most `lead` metres on along the centre line of the street that `from` and `to` share
    // (`to` itself when they share none or it is nearer), so the car keeps to the middle.
    engine::Vector3 carrot(const engine::Vector3& from, const engine::Vector3& to, float lead = 12) const;
    // The route, with a first point on the centre line ahead when the car is off it.
    std::vector<engine::Vector3> drivingRoute(const engine::Vector3& from, const engine::Vector3& to) const;
};

class CarDriving {
public:
    float cruise = 11;
    float arriveSpeed = 3.5f;
    // Metres at which a route point (not the last) counts as passed.
    float cornerReached = 5;

    // Drives toward the route's points; true once at the last one (within `stopWithin`, slow).
    // `now` is the run's clock, for the manoeuvres (backing out of a dead end, turning round).
    bool drive(BotInput& input, const engine::Transform& car, const engine::Rigidbody* body,
               const std::vector<engine::Vector3>& route, float stopWithin, double now);

    static float yawTo(const engine::Vector3& from, const engine::Vector3& to);
    static float deltaAngle(float from, float to);

private:
    double reverseUntil_ = -1;
    float reverseSteer_ = 0;
    double slowSince_ = -1;
    double lastStuck_ = -1e9;
    engine::Vector3 lastStuckAt_;
};

} // namespace app::bot
