/*
 * Turns a target point and a wanted speed into steering, throttle and brake input, one call per
 * step. A running reverse comes first, then the check for being stuck, then normal steering, so
 * each stage can return before the next. The stuck clock and reverse deadline persist between
 * calls until reset() clears them.
 */
#include "app/bot/VehicleSteering.h"

#include "app/bot/BotGeometry.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace app::bot {

float VehicleSteering::angleTo(const engine::Transform& vehicle, const engine::Vector3& point) {
    const engine::Vector3 f = vehicle.forward();
    const engine::Vector3 p = vehicle.position();
    const float heading = std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
    const float wanted = std::atan2(point.x - p.x, point.z - p.z) * engine::Mathf::Rad2Deg;
    // Wrapping matters here: from heading 170 to bearing -170 the result is 20, not -340.
    return engine::Mathf::deltaAngle(heading, wanted);
}

float VehicleSteering::flatDistance(const engine::Vector3& a, const engine::Vector3& b) {
    return bot::flatDistance(a, b);
}

float VehicleSteering::turnAt(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c) {
    const float in = std::atan2(b.x - a.x, b.z - a.z) * engine::Mathf::Rad2Deg;
    const float out = std::atan2(c.x - b.x, c.z - b.z) * engine::Mathf::Rad2Deg;
    return std::abs(engine::Mathf::deltaAngle(in, out));
}

void VehicleSteering::reset() {
    placeAt_ = -1;
    reverseUntil_ = -1;
}

void VehicleSteering::drive(BotInput& input, const engine::Transform& vehicle, const engine::Vector3& point,
                            float speed, float wantedSpeed, double now, float steerGain) {
    const float angle = angleTo(vehicle, point);
    if (now < reverseUntil_) {
        input.axis("Vertical", -1);
        input.axis("Horizontal", reverseSteer_);
        return;
    }
    // Stuck: barely moved over the window while asking to go.
    if (placeAt_ < 0 || flatDistance(vehicle.position(), lastPlace_) > 1.0f) {
        lastPlace_ = vehicle.position();
        placeAt_ = now;
    } else if (now - placeAt_ > StuckSeconds && wantedSpeed > 0.5f) {
        // The deadline makes later calls take the branch above, holding the reverse for 1.4
        // seconds.
        reverseUntil_ = now + 1.4;
        // Backing up, the wheels turn the nose the other way.
        reverseSteer_ = angle > 0 ? -1.0f : 1.0f;
        // Dating the clock to the end of the reverse gives the vehicle a full StuckSeconds to get
        // going afterwards.
        placeAt_ = now + 1.4;
        lastPlace_ = vehicle.position();
        return;
    }
    // With the default gain, 10 degrees off gives 0.4 lock, and 25 or more gives full lock.
    input.axis("Horizontal", std::clamp(angle * steerGain, -1.0f, 1.0f));
    if (std::abs(angle) > 100 && speed < 3) {
        // Facing away and slow: back round instead of circling.
        input.axis("Vertical", -1);
        input.axis("Horizontal", angle > 0 ? -1.0f : 1.0f);
        return;
    }
    // The 2 m/s band keeps throttle and brake from alternating: wanting 10, it brakes above 12,
    // coasts above 10 and otherwise accelerates.
    if (speed > wantedSpeed + 2) {
        input.hold("Jump");
        input.axis("Vertical", 0);
    } else if (speed > wantedSpeed) {
        input.axis("Vertical", 0);
    } else {
        input.axis("Vertical", std::abs(angle) > 60 ? 0.5f : 1.0f);
    }
}

} // namespace app::bot
