#include "app/bot/TaxiPilot.h"

#include "app/bot/PoliceDogPilot.h"

#include "game/core/gameController.h"
#include "game/core/statics_.h"
#include "game/missions/Character_Controller.h"
#include "game/missions/cutsceneController.h"
#include "game/modes/levelTransFlyTaxi.h"
#include "game/modes/taxi_game_flow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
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
    // The stops sit in a lane, their box reaching over the street's middle: the cab stops on the centre
    // line beside the stop, inside the marker's ring and clear of the traffic in the lane.
    const auto [beside, off] = onCentreLine(roads_, to);
    const std::vector<engine::Vector3> route = roads_.route(from, off <= roads_.halfWidth ? beside : to);
    const engine::Rigidbody* body = car->gameObject().getComponent<engine::Rigidbody>();
    trace(context, car->gameObject().name().c_str(), from, to, body ? body->velocity().magnitude() : -1.0f,
          route.size() - 1);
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
