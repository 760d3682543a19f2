/*
 * Drives or flies the delivery cars of the open world: the first to its depot marker, then the
 * second to the drop marker. On each call drive() offers the car to fly(), and if that declines it
 * builds a road route from the present position, through a fuel stop when refuelRoute() asks for
 * one. Routes are rebuilt each time, while the chosen fuel stop, the flight phase and the
 * blocked-reverse timers persist between calls. Steering writes the input axes first and
 * unstickReverse() then reads and may overwrite them, so that order matters.
 */
#include "app/bot/OpenWorldPilot.h"

#include "game/core/gameController.h"
#include "game/core/statics_.h"
#include "game/economy/fuelHandling.h"
#include "game/modes/airMode.h"
#include "game/modes/vehicleSwitchGame.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace app::bot {

namespace {
// Drops the height, so distances and directions are measured on the ground plane.
engine::Vector3 flat(engine::Vector3 v) {
    v.y = 0;
    return v;
}

float routeLength(const engine::Vector3& from, const std::vector<engine::Vector3>& route) {
    float length = 0;
    engine::Vector3 at = from;
    for (const engine::Vector3& p : route) {
        length += flat(p - at).magnitude();
        at = p;
    }
    return length;
}

// Nothing solid (a wall, a post, a pump) in a car-wide lane from `a` to `b`; the player's car and the
// traffic are left out, they move.
bool laneClear(const engine::Vector3& a, const engine::Vector3& b) {
    // The sphere travels at a fixed height and spans 0.3 to 2.3 m, whatever the y of the end
    // points. That keeps it clear of ground at height 0 while still meeting walls and posts.
    constexpr float Height = 1.3f, Radius = 1.0f;
    const engine::Vector3 from{a.x, Height, a.z};
    const engine::Vector3 along = flat(b - a);
    // Layers 9 and 13 are taken out of the mask; with the player's own layer left in, the car
    // could block its own lane.
    const engine::LayerMask solid = engine::LayerMask::DefaultRaycastLayers & ~engine::LayerMask::of({9, 13}).value;
    return !engine::Physics::sphereCast(from, Radius, along, along.magnitude(), solid,
                                        engine::QueryTriggerInteraction::Ignore);
}
} // namespace

// Returns a start point from which routing picks the right street. A point within halfWidth of
// just one street is returned unchanged. A point off both moves to the nearer line: x 40, z 62 is
// 15 m from x = 25 and 13 m from z = 75, so it becomes x 40, z 75.
engine::Vector3 onStreet(const GridRoads& roads, const engine::Vector3& p, const engine::Vector3& heading) {
    float bestX = roads.lines.front(), bestZ = roads.lines.front();
    for (float l : roads.lines) {
        bestX = std::abs(l - p.x) < std::abs(bestX - p.x) ? l : bestX;
        bestZ = std::abs(l - p.z) < std::abs(bestZ - p.z) ? l : bestZ;
    }
    const float offX = std::abs(p.x - bestX), offZ = std::abs(p.z - bestZ);
    if (offX <= roads.halfWidth && offZ <= roads.halfWidth) {
        // In a crossing: on the street it is driving straight along; mid-turn, as it is.
        const float length = std::hypot(heading.x, heading.z);
        // More than 0.9 of the heading along z means within about 26 degrees of that street.
        // Between the two limits the car is turning, and snapping it to either street could flip
        // the route back and forth.
        if (std::abs(heading.z) > 0.9f * length) {
            return {bestX, p.y, p.z};
        }
        if (std::abs(heading.x) > 0.9f * length) {
            return {p.x, p.y, bestZ};
        }
        return p;
    }
    if (std::min(offX, offZ) <= roads.halfWidth) {
        return p;
    }
    return offX < offZ ? engine::Vector3{bestX, p.y, p.z} : engine::Vector3{p.x, p.y, bestZ};
}

// Both comparisons are strict, so a value exactly on a line, or beyond the outermost lines, has no
// pair. With the default grid 40 gives 25 and 75. The two values returned therefore always differ.
std::optional<std::pair<float, float>> streetsAround(const GridRoads& roads, float v) {
    for (std::size_t i = 0; i + 1 < roads.lines.size(); ++i) {
        if (roads.lines[i] < v && v < roads.lines[i + 1]) {
            return std::make_pair(roads.lines[i], roads.lines[i + 1]);
        }
    }
    return std::nullopt;
}

// Tries up to four lanes for each active pickup: along z and along x, each in both directions. A
// pickup at x 40, z -50 gives, for one, an entry at z -75 and an exit at z -25, both at x 40.
std::optional<FuelStop> nearestFuelStop(const GridRoads& roads, const engine::Vector3& from) {
    std::optional<FuelStop> best;
    float cost = std::numeric_limits<float>::max();
    for (engine::GameObject* pickup : engine::GameObject::findGameObjectsWithTag("fuel")) {
        if (!pickup->activeInHierarchy()) {
            continue;
        }
        const engine::Vector3 p = pickup->transform().position();
        // A lane north-south through the pickup between the streets either side of it, or east-west.
        for (const bool alongZ : {true, false}) {
            const auto span = streetsAround(roads, alongZ ? p.z : p.x);
            if (!span) {
                continue;
            }
            for (const bool forward : {true, false}) {
                const float in = forward ? span->first : span->second;
                const float out = forward ? span->second : span->first;
                const engine::Vector3 entry = alongZ ? engine::Vector3{p.x, 0, in} : engine::Vector3{in, 0, p.z};
                const engine::Vector3 exit = alongZ ? engine::Vector3{p.x, 0, out} : engine::Vector3{out, 0, p.z};
                // The cost is the road to the entry plus the lane as far as the pickup; the
                // stretch beyond it does not count.
                const float c = routeLength(from, roads.route(from, entry)) + flat(p - entry).magnitude();
                // The cost is compared first, so the sphere cast runs only for lanes that would
                // beat the best so far.
                if (c < cost && laneClear(entry, exit)) {
                    cost = c;
                    best = FuelStop{engine::Ref<engine::GameObject>(pickup), entry, exit};
                }
            }
        }
    }
    return best;
}

void keepToCentre(const GridRoads& roads, const engine::Vector3& from, std::vector<engine::Vector3>& route) {
    constexpr float Lead = 14;
    const engine::Vector3 to = route.back();
    const engine::Vector3 d = flat(to - from);
    const bool alongX = std::abs(d.x) > std::abs(d.z);
    const float along = alongX ? d.x : d.z;
    // Below 20 m the extra point would lie less than 6 m from the start, too close to steer by.
    if (std::abs(along) < Lead + 6) {
        return;
    }
    // The street both ends lie on, across the way they run.
    for (float line : roads.lines) {
        const float a = alongX ? from.z : from.x;
        const float b = alongX ? to.z : to.x;
        if (std::abs(a - line) <= roads.halfWidth && std::abs(b - line) <= roads.halfWidth) {
            const float stop = (alongX ? to.x : to.z) - std::copysign(Lead, along);
            // `from` may refer to an element of this same vector, and inserting can move the
            // storage, so it must not be read after this line. `to` is a copy for the same reason.
            route.insert(route.end() - 1, alongX ? engine::Vector3{stop, to.y, line} : engine::Vector3{line, to.y, stop});
            return;
        }
    }
}

// The onFoot() test is the opposite of the one in OpenWorldBikePilot::claims(), so the two pilots
// do not claim the same level at once.
bool OpenWorldPilot::claims(const PilotContext&) const {
    const game::vehicleSwitchGame* mode = game::vehicleSwitchGame::instance.get();
    return mode && !mode->onFoot() && game::statics_::GAMEPLAY_STARTED && !game::gameController::GamePlayOver;
}

void OpenWorldPilot::drive(PilotContext& context) {
    game::vehicleSwitchGame* mode = game::vehicleSwitchGame::instance.get();
    BotInput& in = context.input();
    using Stage = game::vehicleSwitchGame::Stage;
    const Stage stage = mode->stage();
    if (stage != Stage::ToFirst && stage != Stage::ToSecond) {
        in.hold("Jump");
        return;
    }
    const std::size_t which = stage == Stage::ToFirst ? 0 : 1;
    // The list may hold fewer cars than the stage expects; the size test turns that into a null,
    // which giveUp() reports below.
    engine::GameObject* car = which < mode->vehicles_.size() ? mode->vehicles_[which].get() : nullptr;
    engine::GameObject* marker = stage == Stage::ToFirst ? mode->checkCyl1.get() : mode->checkCyl2.get();
    if (!car || !marker) {
        context.giveUp(stage == Stage::ToFirst ? "the delivery has no first car or depot marker (vehicles_[0], checkCyl1)"
                                               : "the delivery has no second car or drop marker (vehicles_[1], checkCyl2)");
        return;
    }
    const engine::Vector3 from = car->transform().position();
    const engine::Vector3 to = marker->transform().position();
    // True means the flight code has already set the controls for this call, so road steering must
    // not touch them.
    if (fly(in, *car, to, context)) {
        return;
    }
    // An empty result means no refuelling now, and the route then leads to the marker.
    std::vector<engine::Vector3> route = refuelRoute(from, to, context);
    const bool refuelling = !route.empty();
    if (!refuelling) {
        const engine::Vector3 street = onStreet(roads_, from, car->transform().forward());
        route = roads_.route(street, to);
        // Shoved (or swung) off the streets, into a block: straight back out to the street first, not
        // across the block at the marker (lamps, trees and benches stand there).
        if (flat(street - from).magnitude() > roads_.halfWidth && flat(to - from).magnitude() > NearMarker) {
            route.insert(route.begin(), street);
        }
        // Passes the last corner before the marker, or the street point when the route has no
        // corner, because only the final stretch is to be centred.
        keepToCentre(roads_, route.size() > 1 ? route[route.size() - 2] : street, route);
    }
    // Slow into a corner so the long van makes the turn inside the crossing.
    engine::Vector3 toCorner = route.front() - from;
    toCorner.y = 0;
    // Slows within 22 m of the next point, but only if another follows it. The final approach
    // keeps the higher cruise value, and the stop distance passed below takes care of it.
    driving_.cruise = route.size() > 1 && toCorner.magnitude() < 22 ? 5.0f : 10.0f;
    // Through a station at a steady pace: the lane ends on the street, no stop there.
    driving_.drive(in, car->transform(), car->getComponent<engine::Rigidbody>(), route, refuelling ? 0.0f : 1.5f,
                   context.seconds());
    // Must follow driving_.drive(), whose Vertical value shows whether the car is trying to
    // reverse.
    unstickReverse(in, *car, route.front(), context.seconds());
    if (context.tracing() && context.seconds() - lastTrace_ > 0.5) {
        lastTrace_ = context.seconds();
        const engine::Rigidbody* body = car->getComponent<engine::Rigidbody>();
        const engine::Vector3 goal = route.back();
        engine::Log::info("autoplay: {} at ({:.1f}, {:.1f}, {:.1f}) facing {:.0f} speed {:.1f} throttle {:.1f} heading for {} at ({:.1f}, {:.1f}) via {} corners, next ({:.1f}, {:.1f})",
                          car->name(), from.x, from.y, from.z, CarDriving::yawTo(from, from + car->transform().forward()),
                          body ? body->velocity().magnitude() : -1.0f, in.axisValue("Vertical"),
                          refuelling ? "fuel" : marker->name(), goal.x, goal.z, route.size() - 1, route.front().x, route.front().z);
    }
}

namespace {
// The take-off strip's ground rectangle (x0, z0, x1, z1), if the town has one.
std::optional<std::array<float, 4>> takeOffStrip() {
    const engine::GameObject* strip = engine::GameObject::find("Town/TakeOffStrip/Runway");
    if (!strip) {
        return std::nullopt;
    }
    // Takes the object's scale as its size in metres and ignores rotation, so the strip must lie
    // square to the axes.
    const engine::Vector3 c = strip->transform().position();
    const engine::Vector3 size = strip->transform().lossyScale();
    return std::array<float, 4>{c.x - size.x / 2, c.z - size.z / 2, c.x + size.x / 2, c.z + size.z / 2};
}

// Metres from the car down to whatever is under it (itself and triggers left out).
float heightAboveGround(const engine::Vector3& at) {
    const engine::LayerMask notCars = engine::LayerMask::DefaultRaycastLayers & ~engine::LayerMask::of({9}).value;
    // The ray starts half a metre above the position so that a car resting on the ground still has
    // the surface below the start. With nothing hit, 100 stands for high up, which keeps the
    // landing test false.
    const auto hit = engine::Physics::raycast(at + engine::Vector3{0, 0.5f, 0}, {0, -1, 0}, 100, notCars,
                                              engine::QueryTriggerInteraction::Ignore);
    return hit ? at.y - hit->point.y : 100.0f;
}

// Water (a trigger tagged "water") under the point: a pond or the lake, with a wall round it.
bool overWater(const engine::Vector3& at) {
    // Looks near the ground at a fixed height, so the answer does not depend on how high the car
    // flies. Triggers have to be included because the water is one.
    for (const engine::Collider* c : engine::Physics::overlapSphere({at.x, 0.4f, at.z}, 1.0f, engine::LayerMask::Everything,
                                                                   engine::QueryTriggerInteraction::Collide)) {
        if (c->compareTag("water")) {
            return true;
        }
    }
    return false;
}
} // namespace

// Runs one flight per car as a small state machine: Undecided becomes No or Roll, then Up, then
// Landed. Returns true while it controls the car and false when the road code should drive. No and
// Landed are final until another car is passed in.
bool OpenWorldPilot::fly(BotInput& in, engine::GameObject& car, const engine::Vector3& marker, PilotContext& context) {
    game::airMode* wings = car.getComponent<game::airMode>();
    // The second delivery car gets its own decision, whatever became of the first one's flight.
    if (flightCar_.get() != &car) {
        flightCar_ = engine::Ref<engine::GameObject>(&car);
        flight_ = Flight::Undecided;
    }
    if (!wings || !wings->isActiveAndEnabled()) {
        return false;
    }
    const engine::Transform& t = car.transform();
    const engine::Vector3 at = t.position();
    const double now = context.seconds();
    // Records the time along with the press, so the half-second tests below do not press again
    // before the switch has had time to act.
    const auto tap = [&] {
        in.hold("fly");
        flightSwitchAt_ = now;
    };
    if (flight_ == Flight::Undecided) {
        // Set before the test so that the choice is made once. A car that drives onto the strip
        // later does not reconsider.
        flight_ = Flight::No;
        const auto strip = takeOffStrip();
        const float direct = flat(marker - at).magnitude();
        // Measured from the snapped street point, as the road route in drive() is, so the
        // comparison uses the way the car would really take.
        const float road = routeLength(at, roads_.route(onStreet(roads_, at, t.forward()), marker));
        const bool onStrip = strip && at.x > (*strip)[0] && at.x < (*strip)[2] && at.z > (*strip)[1] && at.z < (*strip)[3];
        if (onStrip && direct > FlyAtLeast && road > FlyWhenRoadOver * direct && wings->flyModPower > 0.5f) {
            flight_ = Flight::Roll;
            if (context.tracing()) {
                engine::Log::info("autoplay: {} takes off from the strip: {:.0f} m by air, {:.0f} m by road", car.name(),
                                  direct, road);
            }
        }
    }
    const engine::Rigidbody* body = car.getComponent<engine::Rigidbody>();
    // Only the part of the velocity along the nose counts; sliding sideways adds nothing, and
    // rolling back gives a negative value.
    const float speed = body ? engine::Vector3::dot(body->velocity(), t.forward()) : 0.0f;
    const float heading = CarDriving::yawTo(at, at + t.forward());
    switch (flight_) {
    case Flight::Undecided:
    case Flight::No:
    case Flight::Landed:
        return false;
    case Flight::Roll: {
        // Down the strip the way the car faces, on its centre line.
        const auto strip = takeOffStrip();
        const float midZ = ((*strip)[1] + (*strip)[3]) / 2;
        const bool east = t.forward().x >= 0;
        // The strip is taken to run along x. The aim is its centre line, 10 m before the end the
        // car faces.
        const engine::Vector3 end{east ? (*strip)[2] - 10 : (*strip)[0] + 10, at.y, midZ};
        // An error of 25 degrees or more gives full lock, and smaller ones steer in proportion: 10
        // degrees gives 0.4.
        in.axis("Horizontal", std::clamp(CarDriving::deltaAngle(heading, CarDriving::yawTo(at, end)) / 25, -1.0f, 1.0f));
        in.axis("Vertical", 1);
        // The phase changes when the wings report flight, not when the button is pressed, so a
        // press that had no effect is repeated. The press is due at take-off speed or with under
        // 40 m left to the aim point.
        if (wings->airMod) {
            flight_ = Flight::Up;
        } else if ((speed > TakeOffSpeed || std::abs(end.x - at.x) < 40) && now - flightSwitchAt_ > 0.5 &&
                   wings->time > wings->maxTime) {
            tap();
            engine::Log::info("autoplay: {} takes off at {:.1f} m/s", car.name(), speed);
        }
        return true;
    }
    case Flight::Up: {
        if (!wings->airMod) {
            // Out of energy, or landed: drive from here.
            flight_ = Flight::Landed;
            return false;
        }
        const float distance = flat(marker - at).magnitude();
        const float height = heightAboveGround(at);
        in.axis("Horizontal", std::clamp(CarDriving::deltaAngle(heading, CarDriving::yawTo(at, marker)) / 25, -1.0f, 1.0f));
        // Comes down near the marker, or early when energy runs low, so that the car still lands
        // under control and drives the rest.
        const bool dive = distance < DiveWithin || wings->flyModPower < 0.12f;
        // Low over water: hold clear of its wall, and land beyond it.
        const bool water = overWater(at) || overWater(at + flat(t.forward()) * 6);
        // Holds height level until the dive, then pushes down, except low over water, where it
        // pulls up.
        in.axis("Vertical", !dive ? 0.0f : (water && height < HoldOverWater ? 1.0f : -1.0f));
        if (dive && !water && height < LandBelow && now - flightSwitchAt_ > 0.5 && wings->time > wings->maxTime) {
            tap();
            // Set at once, without waiting for airMod to clear, so the next call already hands the
            // car to the road code.
            flight_ = Flight::Landed;
            engine::Log::info("autoplay: {} lands {:.0f} m from {}", car.name(), distance, "the marker");
        }
        // Shares lastTrace_ with the road trace in drive(), so the change from flying to driving
        // does not double the log rate.
        if (context.tracing() && now - lastTrace_ > 0.5) {
            lastTrace_ = now;
            engine::Log::info("autoplay: {} flying at ({:.1f}, {:.1f}, {:.1f}), {:.1f} m up, {:.0f} m to go, energy {:.2f}",
                              car.name(), at.x, at.y, at.z, height, distance, wings->flyModPower);
        }
        return true;
    }
    }
    return false;
}

void OpenWorldPilot::unstickReverse(BotInput& in, const engine::GameObject& car, const engine::Vector3& target,
                                    double now) {
    const engine::Rigidbody* body = car.getComponent<engine::Rigidbody>();
    // Signed speed along the nose; without a body it is 0, which counts as standing still.
    const float along = body ? engine::Vector3::dot(body->velocity(), car.transform().forward()) : 0.0f;
    // Backing up (toward a point behind) into something that does not give: pull forward, turning
    // the nose toward the point, then try again.
    if (now < forwardUntil_) {
        const float error = CarDriving::deltaAngle(CarDriving::yawTo(car.transform().position(), car.transform().position() + car.transform().forward()),
                                                   CarDriving::yawTo(car.transform().position(), target));
        in.axis("Vertical", 1);
        // Full lock toward the side the target lies on, since the aim is to swing the nose round
        // quickly and not to follow a line.
        in.axis("Horizontal", error > 0 ? 1.0f : -1.0f);
        return;
    }
    // Reverse must be asked for while the car hardly moves either way. If that begins at 10.0 s
    // and lasts, the forward pull starts just after 11.5 s and runs for 1.8 s.
    const bool backingBlocked = in.axisValue("Vertical") < -0.5f && std::abs(along) < 0.5f;
    if (!backingBlocked) {
        // Any call without the blockage restarts the count, so short stops while reversing do not
        // add up.
        blockedSince_ = -1;
        return;
    }
    if (blockedSince_ < 0) {
        blockedSince_ = now;
    } else if (now - blockedSince_ > 1.5) {
        forwardUntil_ = now + 1.8;
        blockedSince_ = -1;
    }
}

std::vector<engine::Vector3> OpenWorldPilot::refuelRoute(const engine::Vector3& from, const engine::Vector3& marker,
                                                         PilotContext& context) {
    const game::fuelHandling* fuel = game::fuelHandling::instance.get();
    if (!fuel) {
        fuelStop_.reset();
        return {};
    }
    // The conditions below apply only when choosing a stop. Once chosen it is kept until its exit
    // is reached, so fuel rising at the pickup does not make the car turn round inside the lane.
    if (!fuelStop_) {
        if (fuel->currentfuel >= LowFuel || fuel->pause || flat(marker - from).magnitude() < NearMarker ||
            context.seconds() < nextFuelLook_) {
            return {};
        }
        fuelStop_ = nearestFuelStop(roads_, from);
        if (!fuelStop_) {
            // Every lane blocked (people crossing it, say): look again in a moment.
            nextFuelLook_ = context.seconds() + 2;
            return {};
        }
        if (context.tracing()) {
            engine::Log::info("autoplay: fuel at {:.0f}%: through {} from ({:.1f}, {:.1f}) to ({:.1f}, {:.1f})",
                              fuel->currentfuel * 100, fuelStop_->pickup ? fuelStop_->pickup->path() : "?",
                              fuelStop_->entry.x, fuelStop_->entry.z, fuelStop_->exit.x, fuelStop_->exit.z);
        }
    }
    FuelStop& stop = *fuelStop_;
    // Within 6 m of the entry the lane counts as begun, and the flag stays set. Without it, the
    // route would lead back to the entry as soon as the car had driven past it.
    if (!stop.inLane && flat(from - stop.entry).magnitude() < 6) {
        stop.inLane = true;
    }
    if (stop.inLane) {
        if (flat(from - stop.exit).magnitude() < 6) {
            // Clearing the stop ends the detour, and the empty route sends the car on to the
            // marker in the same call.
            fuelStop_.reset();
            return {};
        }
        return {stop.exit};
    }
    std::vector<engine::Vector3> route = roads_.route(from, stop.entry);
    // Into the lane straight, a few metres before the far street's turn.
    const engine::Vector3 along = flat(stop.exit - stop.entry);
    // Adds a point 6 m into the lane: from z -75 toward z -25 that is z -69. The division cannot
    // be by zero, because entry and exit lie on two different street lines.
    route.push_back(stop.entry + along * (6 / along.magnitude()));
    route.push_back(stop.exit);
    return route;
}

} // namespace app::bot
