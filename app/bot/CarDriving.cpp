/*
 * Plans a way over two crossing streets and drives a car along it by steering, throttle and
 * handbrake. TownRoads yields a list of points, and CarDriving::drive() works out afresh on each
 * call which of them is next, so callers may pass a newly built route every frame. What does
 * persist is the state of the manoeuvres, timed by the caller's clock: an arrival check comes
 * first, then a back-up in progress, backing toward a target behind, the stuck check and last
 * normal driving.
 */
#include "app/bot/CarDriving.h"

#include "app/bot/BotGeometry.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace app::bot {

// With the default streets, going from (12, 10) to (30, 42) in x and z gives three points: (0, 10)
// on the nearer street, the crossing (0, 40), then the target.
std::vector<engine::Vector3> TownRoads::route(const engine::Vector3& from, const engine::Vector3& to) const {
    const auto onMain = [&](const engine::Vector3& p) { return std::abs(p.x - mainX) <= halfWidth; };
    const auto onHarbour = [&](const engine::Vector3& p) { return std::abs(p.z - harbourZ) <= halfWidth; };
    std::vector<engine::Vector3> points;
    engine::Vector3 at = from;
    // Off the streets (a yard, a pavement): back onto the nearer one first.
    if (!onMain(at) && !onHarbour(at)) {
        at = std::abs(at.x - mainX) < std::abs(at.z - harbourZ) ? engine::Vector3{mainX, at.y, at.z}
                                                                 : engine::Vector3{at.x, at.y, harbourZ};
        points.push_back(at);
    }
    // A target off both streets shares neither with the start, so it is also reached by way of the
    // crossing.
    if (!((onMain(at) && onMain(to)) || (onHarbour(at) && onHarbour(to)))) {
        points.push_back(engine::Vector3{mainX, to.y, harbourZ});
    }
    points.push_back(to);
    return points;
}

engine::Vector3 TownRoads::carrot(const engine::Vector3& from, const engine::Vector3& to, float lead) const {
    const auto onMain = [&](const engine::Vector3& p) { return std::abs(p.x - mainX) <= halfWidth; };
    const auto onHarbour = [&](const engine::Vector3& p) { return std::abs(p.z - harbourZ) <= halfWidth; };
    if (onMain(from) && onMain(to) && std::abs(to.z - from.z) > lead) {
        // The x is halfway between the centre line and the target's own offset, so the car drifts
        // to the target's side before arriving. From (3, 0) to (4, 30) with a lead of 12 the point
        // is (2, 12).
        return {mainX + (to.x - mainX) * 0.5f, to.y, from.z + std::clamp(to.z - from.z, -lead, lead)};
    }
    if (onHarbour(from) && onHarbour(to) && std::abs(to.x - from.x) > lead) {
        return {from.x + std::clamp(to.x - from.x, -lead, lead), to.y, harbourZ + (to.z - harbourZ) * 0.5f};
    }
    return to;
}

std::vector<engine::Vector3> TownRoads::drivingRoute(const engine::Vector3& from, const engine::Vector3& to) const {
    std::vector<engine::Vector3> points = route(from, to);
    // route() ends by adding the target, so there is a front point even for the shortest trip.
    const engine::Vector3 lead = carrot(from, points.front());
    // When the carrot is the first point itself, adding it would only put the same point in twice.
    if ((lead - points.front()).magnitude() > 0.5f) {
        points.insert(points.begin(), lead);
    }
    return points;
}

float CarDriving::yawTo(const engine::Vector3& from, const engine::Vector3& to) {
    return bot::yawTo(from, to);
}

float CarDriving::deltaAngle(float from, float to) {
    // fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 gives
    // -340, then 20, the short way round.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) {
        d -= 360;
    } else if (d < -180) {
        d += 360;
    }
    return d;
}

bool CarDriving::drive(BotInput& input, const engine::Transform& car, const engine::Rigidbody* body,
                       const std::vector<engine::Vector3>& route, float stopWithin, double now) {
    if (route.empty()) {
        input.hold("Jump");
        return true;
    }
    const engine::Vector3 at = car.position();
    // The first point not yet passed.
    std::size_t next = 0;
    const auto flat = [](engine::Vector3 v) {
        v.y = 0;
        return v;
    };
    const engine::Vector3 facing = car.forward();
    const float facingYaw = std::atan2(facing.x, facing.z) * 57.29578f;
    // A corner is passed once near it, or once it lies close behind (overshot: go on from here).
    while (next + 1 < route.size()) {
        const float d = flat(route[next] - at).magnitude();
        const bool behind = std::abs(deltaAngle(facingYaw, yawTo(at, route[next]))) > 100;
        if (d < cornerReached || (behind && d < 12)) {
            ++next;
        } else {
            break;
        }
    }
    const engine::Vector3 target = route[next];
    const float distance = flat(target - at).magnitude();
    const bool last = next + 1 == route.size();
    const engine::Vector3 velocity = body ? body->velocity() : engine::Vector3{};
    const engine::Vector3 fwd = car.forward();
    // Signed speed along the nose: negative while rolling backward, and sideways sliding does not
    // count.
    const float speed = engine::Vector3::dot(velocity, fwd);
    if (last && distance <= stopWithin) {
        input.hold("Jump");
        // Reverse throttle helps the handbrake until the car is nearly still; arrival is reported
        // below 1 m/s.
        input.axis("Vertical", speed > 0.5f ? -1.0f : 0.0f);
        return std::abs(speed) < 1.0f;
    }
    const float heading = std::atan2(fwd.x, fwd.z) * 57.29578f;
    const float error = deltaAngle(heading, yawTo(at, target));
    // Backing up: steering the other way turns the nose toward the target.
    if (now < reverseUntil_) {
        // This returns before the stuck timer is touched, so slow movement during a back-up does
        // not count as being stuck again.
        input.axis("Horizontal", reverseSteer_);
        input.axis("Vertical", -1);
        return false;
    }
    // The way on lies behind: back along the street to it rather than turn a long vehicle round in it.
    if (std::abs(error) > 110 && slowSince_ < 0) {
        // Measured from the tail. Heading 0 with the target at 170 gives -10, and the sign is
        // turned for reversing, so the stick goes to 0.4.
        const float back = deltaAngle(heading + 180, yawTo(at, target));
        input.axis("Horizontal", std::clamp(-back / 25.0f, -1.0f, 1.0f));
        const bool slowDown = last && distance < 6;
        // Reverses up to 7 m/s, or 2.5 close to the last point, and above that gives a little
        // forward throttle to hold the speed down.
        input.axis("Vertical", speed > -(slowDown ? 2.5f : 7.0f) ? -1.0f : 0.2f);
        if (speed > 0.5f) {
            input.hold("Jump");
        }
        return false;
    }
    // Stuck against something: back up turning, then go on.
    if (std::abs(speed) < 0.8f) {
        if (slowSince_ < 0) {
            slowSince_ = now;
        }
    } else {
        slowSince_ = -1;
    }
    const bool stuck = slowSince_ >= 0 && now - slowSince_ > 1.2;
    if (stuck) {
        reverseUntil_ = now + 1.6;
        reverseSteer_ = error > 0 ? -1.0f : 1.0f;
        // Stuck again where it was last time: the other way round.
        if (stuck && now - lastStuck_ < 6 && flat(at - lastStuckAt_).magnitude() < 1.5f) {
            reverseSteer_ = -reverseSteer_;
            reverseUntil_ = now + 2.4;
        }
        if (stuck) {
            lastStuck_ = now;
            lastStuckAt_ = at;
        }
        slowSince_ = -1;
        input.axis("Vertical", -1);
        return false;
    }
    // Full lock from 25 degrees of error; 10 degrees gives 0.4.
    input.axis("Horizontal", std::clamp(error / 25.0f, -1.0f, 1.0f));
    // Slow for sharp turns and for the end of the route.
    float wanted = cruise;
    if (std::abs(error) > 35) {
        wanted = 4;
    }
    if (last) {
        // Half the remaining distance in m/s, but not under arriveSpeed: 10 at 20 m, 3.5 at 5 m.
        wanted = std::min(wanted, std::max(arriveSpeed, distance * 0.5f));
    } else {
        // Slow into a corner only as much as the turn there asks.
        const engine::Vector3 after = flat(route[next + 1] - target);
        const engine::Vector3 before = flat(target - at);
        // Legs of 0.1 m or less have no usable direction and would divide by almost zero, so they
        // count as no turn. The clamp keeps rounding from pushing acos out of its range.
        const float turn = after.magnitude() > 0.1f && before.magnitude() > 0.1f
                               ? std::acos(std::clamp(engine::Vector3::dot(after, before) /
                                                          (after.magnitude() * before.magnitude()),
                                                      -1.0f, 1.0f)) * 57.29578f
                               : 0.0f;
        if (turn > 30) {
            // 15 m before such a corner the limit is 9 m/s, and from 10 m on it is 6.
            wanted = std::min(wanted, std::max(6.0f, distance * 0.6f));
        }
    }
    // The gap between the limits stops the throttle flickering: for a wanted 11 it is full below
    // 10.5, braking above 12.5 and a light push between.
    const float push = speed < wanted - 0.5f ? 1.0f : (speed > wanted + 1.5f ? -0.6f : 0.15f);
    input.axis("Vertical", push);
    return false;
}

} // namespace app::bot
