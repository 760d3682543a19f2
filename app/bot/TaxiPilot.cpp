#include "app/bot/TaxiPilot.h"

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
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace app::bot {

namespace {

float flatDistance(const engine::Vector3& a, const engine::Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

float yawTo(const engine::Vector3& from, const engine::Vector3& to) {
    return engine::Mathf::atan2(to.x - from.x, to.z - from.z) * engine::Mathf::Rad2Deg;
}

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

// Whether a traffic car is on the cab's way within braking distance.
bool trafficAhead(const engine::Vector3& at, const engine::Vector3& facing, float speed) {
    engine::Vector3 fwd{facing.x, 0, facing.z};
    const float length = fwd.magnitude();
    if (length < 1e-3f) {
        return false;
    }
    fwd = fwd * (1 / length);
    const float reach = 6 + speed * 0.6f;
    for (const game::trafficCar* car : engine::findObjectsOfType<game::trafficCar>()) {
        const engine::Vector3 p = car->transform().position();
        const float ahead = (p.x - at.x) * fwd.x + (p.z - at.z) * fwd.z;
        const float aside = std::abs((p.x - at.x) * fwd.z - (p.z - at.z) * fwd.x);
        if (ahead > 1.5f && ahead < reach && aside < 2.0f) {
            return true;
        }
    }
    return false;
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
        return;
    }
    const engine::Vector3 to = marker->transform().position();
    if (leg->plyState == game::gstate::player) {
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
    const auto behind = [&](const engine::Vector3& p) {
        return std::abs(CarDriving::deltaAngle(CarDriving::yawTo(from, from + facing), CarDriving::yawTo(from, p))) > 100;
    };
    // Planned once per stop: a cab that would have to back up the street (out of the rank, or on from a
    // stop) drives on to the next crossing ahead and round from there, as a driver would.
    if (flatDistance(drivePlannedFor_, to) > 0.5f) {
        drivePlannedFor_ = to;
        // The stops sit in a lane, their box reaching over the street's middle: the cab stops on the
        // centre line beside the stop, inside the marker's ring and clear of the traffic in the lane.
        const auto [beside, off] = onCentreLine(roads_, to);
        const engine::Vector3 goal = off <= roads_.halfWidth ? beside : to;
        drivePlan_ = roads_.route(from, goal);
        if (behind(drivePlan_.front()) && flatDistance(from, drivePlan_.front()) > 15) {
            // Unless the way from there comes straight back up this street: then it backs up.
            const std::optional<engine::Vector3> ahead = crossingAhead(roads_, from, facing);
            const std::vector<engine::Vector3> round = ahead ? roads_.route(*ahead, goal) : std::vector<engine::Vector3>{};
            const auto onward = std::find_if(round.begin(), round.end(), [&](const engine::Vector3& p) {
                return flatDistance(p, *ahead) > 1;
            });
            if (onward != round.end() && !behind(*onward)) {
                drivePlan_ = {*ahead};
                drivePlan_.insert(drivePlan_.end(), round.begin(), round.end());
            }
        }
    }
    // Corners passed are done with: near, or just behind while driving on (not while backing up to one).
    const engine::Rigidbody* body = car->gameObject().getComponent<engine::Rigidbody>();
    const float forwardSpeed = body ? engine::Vector3::dot(body->velocity(), facing) : 0.0f;
    while (drivePlan_.size() > 1 && (flatDistance(from, drivePlan_.front()) < driving_.cornerReached + 1 ||
                                     (forwardSpeed > 0.5f && behind(drivePlan_.front()) &&
                                      flatDistance(from, drivePlan_.front()) < 12))) {
        drivePlan_.erase(drivePlan_.begin());
    }
    // Down a street the cab keeps to its middle: it steers at a point a little ahead on the centre
    // line rather than straight at a corner far away, which would take it across the traffic's lane.
    std::vector<engine::Vector3> route = drivePlan_;
    if (const std::optional<engine::Vector3> carrot = keepToMiddle(roads_, from, route.front())) {
        route.insert(route.begin(), *carrot);
    }
    trace(context, yieldSince_ >= 0 ? "(yielding) cab" : "cab", from, to, body ? body->velocity().magnitude() : -1.0f,
          route.size() - 1);
    // Traffic in the way (rounding a corner across the crossing, or slower in front): wait for it, as
    // a driver would, rather than run into it; not for long, in case it waits on the cab.
    const float toGoal = flatDistance(from, drivePlan_.back());
    if (toGoal > 4 && trafficAhead(from, facing, body ? body->velocity().magnitude() : 0.0f)) {
        if (yieldSince_ < 0) {
            yieldSince_ = context.seconds();
        }
        if (context.seconds() - yieldSince_ < MaxYield) {
            in.hold("Jump");
            return;
        }
    } else {
        yieldSince_ = -1;
    }
    // Into the corners slowly: the cab turns inside the crossing and stays off the traffic's lanes.
    engine::Vector3 toCorner = route.front() - from;
    toCorner.y = 0;
    driving_.cruise = route.size() > 1 && toCorner.magnitude() < 20 ? 6.0f : 11.0f;
    // The stop is held from the first touch of its box: stop near its middle and stay there.
    driving_.drive(in, *car, body, route, 1.2f, context.seconds());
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
