#include "app/bot/TaxiPilot.h"

#include "app/bot/BotGeometry.h"
#include "app/bot/PoliceDogPilot.h"

#include "game/core/gameController.h"
#include "game/core/statics_.h"
#include "game/missions/Character_Controller.h"
#include "game/missions/cutsceneController.h"
#include "game/modes/levelTransFlyTaxi.h"
#include "game/modes/taxi_game_flow.h"
#include "game/modes/trafficCar.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace app::bot {

namespace {



// The point of the nearest street's centre line level with p, and how far p is from it.
std::pair<engine::Vector3, float> onCentreLine(const GridRoads& roads, const engine::Vector3& p) {
    float lineX = roads.lines.front(), lineZ = roads.lines.front();
    for (float l : roads.lines) {
        lineX = std::abs(l - p.x) < std::abs(lineX - p.x) ? l : lineX;
        lineZ = std::abs(l - p.z) < std::abs(lineZ - p.z) ? l : lineZ;
    }
    const float offX = std::abs(p.x - lineX), offZ = std::abs(p.z - lineZ);
    return offX <= offZ ? std::pair{engine::Vector3{lineX, p.y, p.z}, offX}
                        : std::pair{engine::Vector3{p.x, p.y, lineZ}, offZ};
}

// The points level with p on the middle of the nearest north-south and the nearest east-west street.
std::vector<engine::Vector3> streetsBeside(const GridRoads& roads, const engine::Vector3& p) {
    float lineX = roads.lines.front(), lineZ = roads.lines.front();
    for (float l : roads.lines) {
        lineX = std::abs(l - p.x) < std::abs(lineX - p.x) ? l : lineX;
        lineZ = std::abs(l - p.z) < std::abs(lineZ - p.z) ? l : lineZ;
    }
    return {engine::Vector3{lineX, p.y, p.z}, engine::Vector3{p.x, p.y, lineZ}};
}

// The crossing next ahead of a car at p heading along `facing` on its street, if the street has one.
std::optional<engine::Vector3> crossingAhead(const GridRoads& roads, const engine::Vector3& p, const engine::Vector3& facing) {
    const bool alongZ = std::abs(facing.z) >= std::abs(facing.x);
    const float at = alongZ ? p.z : p.x;
    const float sign = (alongZ ? facing.z : facing.x) >= 0 ? 1.0f : -1.0f;
    const float across = alongZ ? p.x : p.z;
    float street = roads.lines.front();
    for (float l : roads.lines) {
        street = std::abs(l - across) < std::abs(street - across) ? l : street;
    }
    std::optional<float> next;
    for (float l : roads.lines) {
        if ((l - at) * sign > 6 && (!next || std::abs(l - at) < std::abs(*next - at))) {
            next = l;
        }
    }
    if (!next) {
        return std::nullopt;
    }
    return alongZ ? engine::Vector3{street, p.y, *next} : engine::Vector3{*next, p.y, street};
}

// A point CarrotLead metres on along the centre line of the street that p and the corner `next` share,
// when `next` is further than that down it.
std::optional<engine::Vector3> keepToMiddle(const GridRoads& roads, const engine::Vector3& p, const engine::Vector3& next) {
    constexpr float CarrotLead = 12;
    for (float l : roads.lines) {
        if (std::abs(next.x - l) < 1 && std::abs(p.x - l) <= roads.halfWidth + 3 && std::abs(next.z - p.z) > CarrotLead + 2) {
            return engine::Vector3{l, next.y, p.z + (next.z > p.z ? CarrotLead : -CarrotLead)};
        }
        if (std::abs(next.z - l) < 1 && std::abs(p.z - l) <= roads.halfWidth + 3 && std::abs(next.x - p.x) > CarrotLead + 2) {
            return engine::Vector3{p.x + (next.x > p.x ? CarrotLead : -CarrotLead), next.y, l};
        }
    }
    return std::nullopt;
}

// The cab's box on the ground plane: half its width and half its length.
constexpr float CabHalfWidth = 0.95f;
constexpr float CabHalfLength = 2.25f;

// The street direction (a multiple of 90 degrees: the grid runs north-south and east-west) nearest a yaw.
float alongStreet(float yaw) {
    return std::round(yaw / 90) * 90;
}

float routeLength(const engine::Vector3& from, const std::vector<engine::Vector3>& route) {
    float length = 0;
    engine::Vector3 at = from;
    for (const engine::Vector3& p : route) {
        length += flatDistance(at, p);
        at = p;
    }
    return length;
}

// Whether the cab stands in the way a stopped traffic car looks down before it drives on (it waits
// until nothing is on the line ahead of its nose).
bool inWayOf(const game::trafficCar& traffic, const engine::Transform& cab) {
    const engine::Transform& t = traffic.transform();
    engine::Vector3 fwd = t.forward();
    fwd.y = 0;
    if (fwd.magnitude() < 1e-3f) {
        return false;
    }
    fwd = fwd * (1 / fwd.magnitude());
    const engine::Vector3 cabFwd = cab.forward(), cabRight = cab.right();
    constexpr float Margin = 0.5f;
    for (float s = 0; s <= traffic.clearDistance + 2.6f; s += 0.4f) {
        const engine::Vector3 d = t.position() + fwd * s - cab.position();
        const float across = std::abs(d.x * cabRight.x + d.z * cabRight.z);
        const float along = std::abs(d.x * cabFwd.x + d.z * cabFwd.z);
        if (across < CabHalfWidth + Margin && along < CabHalfLength + Margin) {
            return true;
        }
    }
    return false;
}

// The traffic car on the cab's way within braking distance, if any.
const game::trafficCar* trafficAhead(const engine::Vector3& at, const engine::Vector3& facing, float speed) {
    engine::Vector3 fwd{facing.x, 0, facing.z};
    const float length = fwd.magnitude();
    if (length < 1e-3f) {
        return nullptr;
    }
    fwd = fwd * (1 / length);
    const float reach = 6 + speed * 0.6f;
    const game::trafficCar* nearest = nullptr;
    float nearestAhead = reach;
    for (const game::trafficCar* car : engine::findObjectsOfType<game::trafficCar>()) {
        const engine::Vector3 p = car->transform().position();
        const float ahead = (p.x - at.x) * fwd.x + (p.z - at.z) * fwd.z;
        const float aside = std::abs((p.x - at.x) * fwd.z - (p.z - at.z) * fwd.x);
        if (ahead > 1.5f && ahead < nearestAhead && aside < 2.0f) {
            nearest = car;
            nearestAhead = ahead;
        }
    }
    return nearest;
}

// Metres of room before the cab's nose (gear 1) or tail (gear -1) to the nearest solid thing above
// kerb height, up to `look`.
float roomTowards(const engine::Transform& car, int gear, float look) {
    engine::Vector3 dir = car.forward() * static_cast<float>(gear);
    dir.y = 0;
    const engine::Vector3 from = car.position() + engine::Vector3::up() * 1.0f;
    const auto hit = engine::Physics::sphereCast(from, 0.7f, dir, CabHalfLength + look, engine::LayerMask::DefaultRaycastLayers,
                                                 engine::QueryTriggerInteraction::Ignore);
    return hit ? std::max(0.0f, hit->distance - CabHalfLength) : look;
}

bool cutscenePlaying() {
    const game::cutsceneController* cuts = game::cutsceneController::instance.get();
    return cuts && cuts->cam && cuts->cam->activeSelf();
}

} // namespace

bool TaxiPilot::claims(const PilotContext&) const {
    const game::taxi_game_flow* flow = game::taxi_game_flow::instance.get();
    return flow && flow->currentLevScr && game::statics_::GAMEPLAY_STARTED && !game::gameController::GamePlayOver;
}

void TaxiPilot::sceneChanged() {
    walkRoute_.clear();
    walkPlannedFor_ = {1e9f, 0, 1e9f};
    drivePlan_.clear();
    drivePlannedFor_ = {1e9f, 0, 1e9f};
    stuckSince_ = -1;
    detourUntil_ = -1;
    lastTrace_ = -1e9;
    move_ = {};
    driving_ = freshDriving();
    slowSince_ = -1;
    waitFor_ = nullptr;
}

void TaxiPilot::drive(PilotContext& context) {
    game::taxi_game_flow* flow = game::taxi_game_flow::instance.get();
    const game::levelTransFlyTaxi* level = flow->currentLevScr.get();
    const game::flowSh* leg = level->started() ? level->currentLeg() : nullptr;
    BotInput& in = context.input();
    engine::GameObject* marker = level->activeMarker();
    // Between legs (a cutscene, the pass on its way) there is nothing to steer.
    if (!leg || !marker || cutscenePlaying()) {
        in.hold("Jump");
        move_ = {};
        return;
    }
    const engine::Vector3 to = marker->transform().position();
    if (leg->plyState == game::gstate::player) {
        move_ = {};
        engine::GameObject* walker = flow->current_character.get();
        const game::Character_Controller* controller =
            walker ? walker->getComponent<game::Character_Controller>() : nullptr;
        if (!walker || !controller) {
            context.giveUp("the walking leg has no character to walk (taxi_game_flow.current_character)");
            return;
        }
        const float cameraYaw =
            controller->mainCamChar ? controller->mainCamChar->transform().localEulerAngles().y : 0;
        walk(context, walker->transform().position(), to, cameraYaw);
        return;
    }
    engine::Transform* car = flow->getVehicle(leg->playerIndex);
    if (!car) {
        context.giveUp("the driving leg's cab " + std::to_string(leg->playerIndex) + " is not among taxi_game_flow.vehicles_");
        return;
    }
    const engine::Vector3 from = car->position();
    const engine::Vector3 facing = car->forward();
    const engine::Rigidbody* body = car->gameObject().getComponent<engine::Rigidbody>();
    const double now = context.seconds();
    if (move_.kind != Manoeuvre::Kind::None && manoeuvre(context, *car, body)) {
        return;
    }
    const auto behind = [&](const engine::Vector3& p) {
        return std::abs(CarDriving::deltaAngle(yawOf(facing), yawTo(from, p))) > 100;
    };
    // Planned once per stop and again after every manoeuvre, from where the cab stands and faces: a way
    // that starts behind is either driven round from the next crossing ahead or reached by turning
    // round here, whichever is shorter.
    if (flatDistance(drivePlannedFor_, to) > 0.5f) {
        drivePlannedFor_ = to;
        driveGoal_ = goalFor(to);
        drivePlan_ = directRoute(from, driveGoal_);
        const engine::Vector3& goal = driveGoal_;
        const bool onStreet = onCentreLine(roads_, from).second <= roads_.halfWidth + 0.5f;
        if (onStreet && behind(drivePlan_.front()) && flatDistance(from, drivePlan_.front()) > TurnRoundBeyond) {
            const std::optional<engine::Vector3> ahead = crossingAhead(roads_, from, facing);
            std::vector<engine::Vector3> round = ahead ? roads_.route(*ahead, goal) : std::vector<engine::Vector3>{};
            const auto onward = std::find_if(round.begin(), round.end(), [&](const engine::Vector3& p) {
                return flatDistance(p, *ahead) > 1;
            });
            // Not when the way from there doubles back down this street.
            const bool doublesBack = onward != round.end() &&
                                     std::abs(CarDriving::deltaAngle(yawOf(facing), yawTo(*ahead, *onward))) > 100;
            if (onward != round.end() && !doublesBack &&
                flatDistance(from, *ahead) + routeLength(*ahead, round) < routeLength(from, drivePlan_) + TurnRoundCost) {
                round.insert(round.begin(), *ahead);
                drivePlan_ = round;
            }
        }
    }
    // Corners passed are done with: near, or just behind while driving on (not while backing up to one).
    const float forwardSpeed = body ? engine::Vector3::dot(body->velocity(), facing) : 0.0f;
    while (drivePlan_.size() > 1 && (flatDistance(from, drivePlan_.front()) < driving_.cornerReached + 1 ||
                                     (forwardSpeed > 0.5f && behind(drivePlan_.front()) &&
                                      flatDistance(from, drivePlan_.front()) < 12))) {
        drivePlan_.erase(drivePlan_.begin());
    }
    // The stop just ahead: straight in, whatever corners the plan had beyond it.
    if (drivePlan_.size() > 1 && flatDistance(from, drivePlan_.back()) < 15 &&
        std::abs(CarDriving::deltaAngle(yawOf(facing), yawTo(from, drivePlan_.back()))) < 60) {
        drivePlan_.erase(drivePlan_.begin(), drivePlan_.end() - 1);
    }
    // Down a street the cab keeps to its middle: it steers at a point a little ahead on the centre
    // line rather than straight at a corner far away, which would take it across the traffic's lane.
    std::vector<engine::Vector3> route = drivePlan_;
    if (const std::optional<engine::Vector3> carrot = keepToMiddle(roads_, from, route.front())) {
        route.insert(route.begin(), *carrot);
    }
    const float speed = body ? body->velocity().magnitude() : 0.0f;
    trace(context, yieldSince_ >= 0 ? "(yielding) cab" : "cab", from, to, speed, route.size() - 1);
    const float toGoal = flatDistance(from, drivePlan_.back());
    // The way lies well behind (the stop was passed, a knock turned the cab): turn round in the street.
    if (std::abs(CarDriving::deltaAngle(yawOf(facing), yawTo(from, route.front()))) > TurnRoundAngle &&
        flatDistance(from, route.front()) > TurnRoundBeyond) {
        move_.heading = headingOut(from);
        startManoeuvre(context, Manoeuvre::Kind::TurnRound, *car, "the way lies behind");
        manoeuvre(context, *car, body);
        return;
    }
    // Backed out of a stopped car's way: give it the moment it takes to drive on.
    if (waitFor_ && now < waitUntil_ && waitFor_->stopped()) {
        in.hold("Jump");
        slowSince_ = -1;
        return;
    }
    waitFor_ = nullptr;
    // Traffic in the way (rounding a corner across the crossing, or slower in front): wait for it, as
    // a driver would, rather than run into it; not for long, in case it waits on the cab. A traffic car
    // stopped nose to nose with the cab waits for it to clear its way: back out of it.
    const game::trafficCar* traffic = toGoal > 4 ? trafficAhead(from, facing, speed) : nullptr;
    if (traffic && traffic->stopped() && inWayOf(*traffic, *car)) {
        move_.blocker = traffic;
        startManoeuvre(context, Manoeuvre::Kind::BackOut, *car, "a stopped traffic car waits on the cab");
        manoeuvre(context, *car, body);
        return;
    }
    // Oncoming traffic keeps to its lane: no stopping for it, only slowing while the cab keeps to the
    // middle, which takes it clear.
    const bool oncoming = traffic && !traffic->stopped() &&
                          std::abs(CarDriving::deltaAngle(yawOf(facing), yawOf(traffic->transform().forward()))) > 140;
    if (oncoming) {
        traffic = nullptr;
    }
    if (traffic) {
        if (yieldSince_ < 0) {
            yieldSince_ = now;
        }
        if (now - yieldSince_ < MaxYield) {
            in.hold("Jump");
            slowSince_ = -1;
            return;
        }
    } else {
        yieldSince_ = -1;
    }
    // Stuck against something while it means to drive (a kerb post, a car across its way): back off on
    // the lock that swings the nose clear, then plan again; with no room behind (pinned by a car that
    // ran into it), pull out forward and round instead.
    if (toGoal > 2 && std::abs(forwardSpeed) < StuckSpeed) {
        if (slowSince_ < 0) {
            slowSince_ = now;
        } else if (now - slowSince_ > StuckSeconds) {
            const float off = std::abs(CarDriving::deltaAngle(yawOf(facing), headingOut(from)));
            if (roomTowards(*car, -1, 1.5f) < 1.0f || off > 45) {
                move_.heading = headingOut(from);
                startManoeuvre(context, Manoeuvre::Kind::TurnRound, *car, "stuck, turning to the way out");
            } else {
                move_.blocker = trafficAhead(from, facing, 0);
                startManoeuvre(context, Manoeuvre::Kind::BackOut, *car, "stuck");
            }
            manoeuvre(context, *car, body);
            return;
        }
    } else {
        slowSince_ = -1;
    }
    // Into the corners slowly: the cab turns inside the crossing and stays off the traffic's lanes.
    const float toCorner = flatDistance(from, drivePlan_.front());
    driving_.cruise = oncoming ? 4.0f : (drivePlan_.size() > 1 && toCorner < 8 + speed * 0.8f ? 6.0f : 11.0f);
    // The stop is held from the first touch of its box: stop near its middle and stay there.
    driving_.drive(in, *car, body, route, 1.2f, now);
}

engine::Vector3 TaxiPilot::goalFor(const engine::Vector3& stop) const {
    // The stops sit in a lane, their box reaching over the street's middle: the cab stops on the
    // centre line beside the stop, inside the marker's ring and clear of the traffic in the lane.
    const auto [beside, off] = onCentreLine(roads_, stop);
    return off <= roads_.halfWidth ? beside : stop;
}

std::vector<engine::Vector3> TaxiPilot::directRoute(const engine::Vector3& from, const engine::Vector3& goal) const {
    if (onCentreLine(roads_, from).second <= roads_.halfWidth + 0.5f) {
        return roads_.route(from, goal);
    }
    // Off the streets (knocked onto a pavement, or round a corner onto one): onto whichever of the two
    // nearest streets makes the shorter way, rather than across the block.
    std::vector<engine::Vector3> best;
    float bestLength = 1e9f;
    for (const engine::Vector3& onto : streetsBeside(roads_, from)) {
        std::vector<engine::Vector3> way = roads_.route(onto, goal);
        way.insert(way.begin(), onto);
        const float length = routeLength(from, way);
        if (length < bestLength) {
            bestLength = length;
            best = std::move(way);
        }
    }
    return best;
}

float TaxiPilot::headingOut(const engine::Vector3& from) const {
    // The first point of the way from here that is not right beside the cab, along the street.
    const std::vector<engine::Vector3> way = directRoute(from, driveGoal_);
    engine::Vector3 next = way.back();
    for (const engine::Vector3& p : way) {
        if (flatDistance(from, p) > 6) {
            next = p;
            break;
        }
    }
    if (const std::optional<engine::Vector3> carrot = keepToMiddle(roads_, from, next)) {
        next = *carrot;
    }
    return alongStreet(yawTo(from, next));
}

void TaxiPilot::startManoeuvre(PilotContext& context, Manoeuvre::Kind kind, const engine::Transform& car, const char* why) {
    const double now = context.seconds();
    move_.kind = kind;
    move_.since = now;
    move_.gearSince = now;
    move_.gearFrom = car.position();
    move_.stalledSince = -1;
    move_.shunts = 0;
    move_.gear = kind == Manoeuvre::Kind::BackOut ? -1 : 1;
    move_.startedAt = car.position();
    if (kind != Manoeuvre::Kind::BackOut) {
        move_.blocker = nullptr;
        // Starting with no room ahead: begin by backing up.
        if (roomTowards(car, 1, 2.5f) < 2) {
            move_.gear = -1;
        }
    } else {
        // Backing out swings the nose away from what it stands against: reversing with the wheels
        // turned right takes the nose left.
        float side = 0;
        const engine::Vector3 right = car.right();
        if (move_.blocker) {
            const engine::Vector3 d = move_.blocker->transform().position() - car.position();
            side = d.x * right.x + d.z * right.z;
        }
        if (std::abs(side) < 0.5f) {
            // Dead ahead: toward the street's middle.
            const auto [line, off] = onCentreLine(roads_, car.position());
            const engine::Vector3 d = line - car.position();
            side = -(d.x * right.x + d.z * right.z);
            if (std::abs(side) < 0.3f) {
                side = 1;
            }
        }
        move_.backSteer = side > 0 ? 1.0f : -1.0f;
    }
    yieldSince_ = -1;
    slowSince_ = -1;
    if (context.tracing()) {
        engine::Log::info("autoplay trace: {:.1f} s taxi cab {} ({}) at ({:.1f}, {:.1f}) facing {:.0f}",
                          context.sceneSeconds(), kind == Manoeuvre::Kind::TurnRound ? "turns round" : (kind == Manoeuvre::Kind::PullOut ? "pulls out" : "backs out"), why,
                          car.position().x, car.position().z, yawOf(car.forward()));
    }
}

void TaxiPilot::endManoeuvre(PilotContext& context, const char* why) {
    if (context.tracing()) {
        engine::Log::info("autoplay trace: {:.1f} s taxi manoeuvre over ({}) after {} shunts", context.sceneSeconds(), why,
                          move_.shunts);
    }
    move_.kind = Manoeuvre::Kind::None;
    move_.blocker = nullptr;
    // Plan again from here; the driving keeps nothing of before the manoeuvre.
    drivePlannedFor_ = {1e9f, 0, 1e9f};
    driving_ = freshDriving();
    slowSince_ = -1;
}

bool TaxiPilot::manoeuvre(PilotContext& context, const engine::Transform& car, const engine::Rigidbody* body) {
    BotInput& in = context.input();
    const double now = context.seconds();
    const float speed = body ? engine::Vector3::dot(body->velocity(), car.forward()) : 0.0f;
    const float moved = flatDistance(car.position(), move_.gearFrom);
    // Gentle: a walking pace, so a turn takes little room and a shunt stops short of what it nears.
    constexpr float Pace = 3;
    const auto changeGear = [&] {
        move_.gear = -move_.gear;
        move_.gearSince = now;
        move_.gearFrom = car.position();
        move_.stalledSince = -1;
        ++move_.shunts;
    };
    // Stalled in this gear (against a kerb post, a wall, a car it did not see).
    if (now - move_.gearSince > 0.8 && std::abs(speed) < 0.3f) {
        if (move_.stalledSince < 0) {
            move_.stalledSince = now;
        }
    } else {
        move_.stalledSince = -1;
    }
    const bool stalled = move_.stalledSince >= 0 && now - move_.stalledSince > 0.5;
    if (now - move_.since > 20) {
        endManoeuvre(context, "took too long");
        return false;
    }
    if (move_.kind == Manoeuvre::Kind::BackOut) {
        // Out of the stopped car's way (or off what it stood against), with room to pull round it.
        const bool clear = move_.blocker ? !inWayOf(*move_.blocker, car) && moved > 1.5f : moved > 2.5f;
        const bool hemmed = stalled || roomTowards(car, -1, 1.0f) < 0.6f;
        if (!clear && hemmed && move_.blocker && inWayOf(*move_.blocker, car)) {
            // No backing out (a post or a wall behind) and the car still waits on the cab: pull out of
            // its way sideways, turning in the street toward the side of its line the cab is on.
            const engine::Transform& t = move_.blocker->transform();
            const engine::Vector3 d = car.position() - t.position();
            const engine::Vector3 f = t.forward();
            const float side = d.x * f.z - d.z * f.x;
            move_.heading = alongStreet(yawOf(f) + (side >= 0 ? 90.0f : -90.0f));
            const game::trafficCar* blocker = move_.blocker;
            startManoeuvre(context, Manoeuvre::Kind::PullOut, car, "pinned behind, out of its way forward");
            move_.blocker = blocker;
            return manoeuvre(context, car, body);
        }
        if (clear || moved > 5 || hemmed || now - move_.gearSince > 3.5) {
            waitFor_ = move_.blocker;
            waitUntil_ = now + 4;
            endManoeuvre(context, clear ? "clear" : "no more room behind");
            return false;
        }
        in.axis("Horizontal", move_.backSteer);
        in.axis("Vertical", speed > -Pace ? -1.0f : 0.0f);
        return true;
    }
    if (move_.kind == Manoeuvre::Kind::PullOut) {
        // Done once off the waiting car's line; then it is given the moment to drive on.
        if (move_.blocker && !inWayOf(*move_.blocker, car) && flatDistance(car.position(), move_.startedAt) > 1) {
            waitFor_ = move_.blocker;
            waitUntil_ = now + 4;
            endManoeuvre(context, "out of its way");
            return false;
        }
    } else {
        // The way out is looked at afresh as the cab moves: along the street it stands in, or onto one.
        move_.heading = headingOut(car.position());
    }
    const float error = CarDriving::deltaAngle(yawOf(car.forward()), move_.heading);
    if (std::abs(error) < 25 && move_.kind == Manoeuvre::Kind::TurnRound) {
        endManoeuvre(context, "facing the way");
        return false;
    }
    // Out of room in this gear: brake and shunt the other way.
    const float look = 1.0f + std::abs(speed) * 0.35f;
    const bool settled = now - move_.gearSince > 0.5;
    if (stalled || (settled && roomTowards(car, move_.gear, look) < look - 0.05f) || (move_.gear < 0 && moved > 6)) {
        // Hemmed in both ways: give up the turn and plan from here.
        if (roomTowards(car, -move_.gear, 1.0f) < 0.5f && roomTowards(car, move_.gear, 1.0f) < 0.5f) {
            endManoeuvre(context, "no room either way");
            return false;
        }
        changeGear();
    }
    const float lock = error > 0 ? 1.0f : -1.0f;
    if (move_.gear > 0) {
        in.axis("Horizontal", lock);
        in.axis("Vertical", speed < -0.3f ? 1.0f : (speed < Pace ? 1.0f : 0.0f));
    } else {
        in.axis("Horizontal", -lock);
        in.axis("Vertical", speed > -Pace ? -1.0f : 0.0f);
    }
    return true;
}

void TaxiPilot::walk(PilotContext& context, const engine::Vector3& from, const engine::Vector3& to, float cameraYaw) {
    BotInput& in = context.input();
    const double now = context.seconds();
    if (flatDistance(walkPlannedFor_, to) > 0.5f) {
        walkPlannedFor_ = to;
        // Off the street (a pavement, a doorway): out to the street's middle first, and in from it last,
        // rather than across a block.
        walkRoute_.clear();
        const auto [out, outOff] = onCentreLine(roads_, from);
        const auto [in, inOff] = onCentreLine(roads_, to);
        const bool leave = outOff > roads_.halfWidth - 1;
        const bool enter = inOff > roads_.halfWidth - 1;
        if (leave) {
            walkRoute_.push_back(out);
        }
        for (const engine::Vector3& p : roads_.route(leave ? out : from, enter ? in : to)) {
            walkRoute_.push_back(p);
        }
        if (enter) {
            walkRoute_.push_back(to);
        }
        walkNext_ = 0;
        stuckFrom_ = from;
        stuckSince_ = now;
    }
    while (walkNext_ + 1 < walkRoute_.size() && flatDistance(from, walkRoute_[walkNext_]) < CornerReached) {
        ++walkNext_;
    }
    const engine::Vector3 next = walkNext_ < walkRoute_.size() ? walkRoute_[walkNext_] : to;
    float ahead = flatDistance(from, next);
    for (std::size_t i = walkNext_ + 1; i < walkRoute_.size(); ++i) {
        ahead += flatDistance(walkRoute_[i - 1], walkRoute_[i]);
    }
    trace(context, "walker", from, to, 0, walkRoute_.size() - walkNext_);
    float wanted = yawTo(from, next);
    if (now < detourUntil_) {
        wanted += 70 * detourSide_;
    }
    // Slow for the last metres so the walker ends inside the marker rather than circling it.
    const float speed = engine::Mathf::clamp(ahead / 2, 0.35f, 1);
    const PoliceDogPilot::Stick stick = PoliceDogPilot::stickFor(wanted, cameraYaw, speed);
    in.axis("Horizontal", stick.horizontal);
    in.axis("Vertical", stick.vertical);
    if (ahead > RunDistance) {
        in.hold("Fire2");
    }
    // Caught on something (a kerb corner, a parked cab, a passer-by): round it one side, then the other.
    if (now - stuckSince_ > StuckWindow) {
        if (flatDistance(from, stuckFrom_) < StuckMetres) {
            detourUntil_ = now + 0.8;
            detourSide_ = -detourSide_;
        }
        stuckFrom_ = from;
        stuckSince_ = now;
    }
}

void TaxiPilot::trace(PilotContext& context, const char* what, const engine::Vector3& from, const engine::Vector3& to,
                      float speed, std::size_t corners) {
    if (!context.tracing() || context.seconds() - lastTrace_ < 0.5) {
        return;
    }
    lastTrace_ = context.seconds();
    const game::levelTransFlyTaxi* level = game::taxi_game_flow::instance->currentLevScr.get();
    engine::Log::info("autoplay trace: {:.1f} s taxi leg {} {} at ({:.1f}, {:.1f}, {:.1f}) speed {:.1f} heading for "
                      "({:.1f}, {:.1f}) {:.1f} m via {} corners",
                      context.sceneSeconds(), level->index, what, from.x, from.y, from.z, speed, to.x, to.z, flatDistance(from, to), corners);
}

} // namespace app::bot
