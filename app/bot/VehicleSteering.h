#pragma once
// What the vehicle pilots share: steering a car or a bike at a point with the named axes a player
// uses ("Horizontal" steers, "Vertical" is throttle and reverse, "Jump" brakes), the speed to carry
// into a corner, and getting unstuck (a vehicle that has not moved for a while backs off and turns).

#include "app/bot/BotInput.h"

#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace app::bot {

class VehicleSteering {
public:
    // Signed degrees from the vehicle's heading to `point` (positive: to the right).
    static float angleTo(const engine::Transform& vehicle, const engine::Vector3& point);
    // Horizontal metres between two points.
    static float flatDistance(const engine::Vector3& a, const engine::Vector3& b);
    // Turn of the line a -> b -> c at b, degrees 0..180.
    static float turnAt(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c);

    // Drives toward `point` wanting `wantedSpeed` m/s; `speed` is the vehicle's speed now (m/s).
    // Writes steering, throttle or brake; a vehicle stuck for `StuckSeconds` reverses for a second.
    void drive(BotInput& input, const engine::Transform& vehicle, const engine::Vector3& point, float speed,
               float wantedSpeed, double now, float steerGain = 1.0f / 25.0f);
    void reset();

    static constexpr double StuckSeconds = 1.5;

private:
    engine::Vector3 lastPlace_;
    double placeAt_ = -1;
    double reverseUntil_ = -1;
    float reverseSteer_ = 0;
};

} // namespace app::bot
