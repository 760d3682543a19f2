#include "app/bot/GridRoads.h"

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

// The cross street for a trip between two parallel streets: the line with the least way round, a to b.
float cheapestCrossing(const std::vector<float>& lines, float a, float b) {
    float best = lines.front(), cost = std::numeric_limits<float>::max();
    for (float l : lines) {
        const float c = std::abs(a - l) + std::abs(b - l);
        if (c < cost) {
            cost = c;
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
        const float best = cheapestCrossing(lines, from.z, to.z);
        points.push_back({fx, to.y, best});
        points.push_back({tx, to.y, best});
    } else {
        const float best = cheapestCrossing(lines, from.x, to.x);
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

} // namespace app::bot
