#include "app/bot/OpenWorldPilot.h"

#include "game/core/gameController.h"
#include "game/core/statics_.h"
#include "game/modes/vehicleSwitchGame.h"

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <limits>

namespace app::bot {

namespace {
// The street line (value) nearest to v, and how far it is.
float nearestLine(const std::vector<float>& lines, float v) {
    float best = lines.front();
    for (float l : lines) {
        if (std::abs(l - v) < std::abs(best - v)) {
            best = l;
        }
    }
    return best;
}
} // namespace

std::vector<engine::Vector3> GridRoads::route(const engine::Vector3& from, const engine::Vector3& to) const {
    // A point lies on a north-south street (x on a line) or an east-west one (z on a line), or both.
    const auto onX = [&](const engine::Vector3& p) { return std::abs(p.x - nearestLine(lines, p.x)) <= halfWidth; };
    const auto onZ = [&](const engine::Vector3& p) { return std::abs(p.z - nearestLine(lines, p.z)) <= halfWidth; };
    std::vector<engine::Vector3> points;
    const float fx = nearestLine(lines, from.x), fz = nearestLine(lines, from.z);
    const float tx = nearestLine(lines, to.x), tz = nearestLine(lines, to.z);
    const bool fromX = onX(from) && (!onZ(from) || std::abs(from.x - fx) <= std::abs(from.z - fz));
    const bool toX = onX(to) && (!onZ(to) || std::abs(to.x - tx) <= std::abs(to.z - tz));
    if (fromX && onX(to) && fx == tx) {
        points.push_back(to);
        return points;
    }
    if (!fromX && onZ(to) && fz == tz) {
        points.push_back(to);
        return points;
    }
    if (fromX && !toX) {
        points.push_back({fx, to.y, tz});
    } else if (!fromX && toX) {
        points.push_back({tx, to.y, fz});
    } else if (fromX) {
        // Two north-south streets: across on the east-west street that is the shortest way round.
        float best = lines.front(), cost = std::numeric_limits<float>::max();
        for (float l : lines) {
            const float c = std::abs(from.z - l) + std::abs(to.z - l);
            if (c < cost) {
                cost = c;
                best = l;
            }
        }
        points.push_back({fx, to.y, best});
        points.push_back({tx, to.y, best});
    } else {
        float best = lines.front(), cost = std::numeric_limits<float>::max();
        for (float l : lines) {
            const float c = std::abs(from.x - l) + std::abs(to.x - l);
            if (c < cost) {
                cost = c;
                best = l;
            }
        }
        points.push_back({best, to.y, fz});
        points.push_back({best, to.y, tz});
    }
    points.push_back(to);
    // Out of each corner along the new street's middle first, so the car does not cut across a block
    // toward a target far down it.
    std::vector<engine::Vector3> steady;
    for (std::size_t i = 0; i < points.size(); ++i) {
        steady.push_back(points[i]);
        if (i + 1 < points.size()) {
            engine::Vector3 along = points[i + 1] - points[i];
            along.y = 0;
            const float length = along.magnitude();
            if (length > 24) {
                steady.push_back(points[i] + along * (12 / length));
            }
        }
    }
    return steady;
}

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
    engine::GameObject* car = which < mode->vehicles_.size() ? mode->vehicles_[which].get() : nullptr;
    engine::GameObject* marker = stage == Stage::ToFirst ? mode->checkCyl1.get() : mode->checkCyl2.get();
    if (!car || !marker) {
        context.giveUp(stage == Stage::ToFirst ? "the delivery has no first car or depot marker (vehicles_[0], checkCyl1)"
                                               : "the delivery has no second car or drop marker (vehicles_[1], checkCyl2)");
        return;
    }
    const engine::Vector3 from = car->transform().position();
    const engine::Vector3 to = marker->transform().position();
    const std::vector<engine::Vector3> route = roads_.route(from, to);
    if (context.tracing() && context.seconds() - lastTrace_ > 0.5) {
        lastTrace_ = context.seconds();
        const engine::Rigidbody* body = car->getComponent<engine::Rigidbody>();
        engine::Log::info("autoplay: {} at ({:.1f}, {:.1f}, {:.1f}) speed {:.1f} heading for {} at ({:.1f}, {:.1f}) via {} corners",
                          car->name(), from.x, from.y, from.z, body ? body->velocity().magnitude() : -1.0f,
                          marker->name(), to.x, to.z, route.size() - 1);
    }
    // Slow into a corner so the long van makes the turn inside the crossing.
    engine::Vector3 toCorner = route.front() - from;
    toCorner.y = 0;
    driving_.cruise = route.size() > 1 && toCorner.magnitude() < 22 ? 5.0f : 10.0f;
    driving_.drive(in, car->transform(), car->getComponent<engine::Rigidbody>(), route, 1.5f, context.seconds());
}

} // namespace app::bot
