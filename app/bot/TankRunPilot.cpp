/*
 * Steers the tank between traffic lanes and fires at what blocks it. Each drive() call measures
 * the distance to the nearest car in every lane, settles on a lane, holds left or right until the
 * tank is near its centre, and then decides whether to shoot. The chosen lane's x is carried over
 * in targetLane_, which keeps the tank from changing its mind while that lane stays clear.
 */
#include "app/bot/TankRunPilot.h"

#include "game/core/gameController.h"
#include "game/core/statics_.h"
#include "game/economy/item_t.h"
#include "game/modes/carFwd.h"
#include "game/modes/tankt_main_cont.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <array>
#include <cmath>
#include <limits>

namespace app::bot {

namespace {

// Infinity stands for a lane with no car in it. The flag describes the nearest car only, so it is
// rewritten together with the distance.
struct LaneView {
    float clear = std::numeric_limits<float>::infinity();
    bool markedFirst = false;
};

} // namespace

bool TankRunPilot::claims(const PilotContext&) const {
    return game::tankt_main_cont::instance && game::statics_::GAMEPLAY_STARTED && !game::gameController::GamePlayOver;
}

void TankRunPilot::drive(PilotContext& context) {
    game::tankt_main_cont* mode = game::tankt_main_cont::instance.get();
    // While the mode is paused or a part of it is not set, no key is held.
    if (!mode->mainTank || !mode->c_tank || !mode->c_traffic || mode->pauseGP) {
        return;
    }
    const engine::Transform& tank = mode->mainTank->transform();
    const engine::Vector3 at = tank.position();
    const engine::Vector3 fwd = tank.forward();
    const float limit = mode->c_tank->offset_pos;
    const std::vector<float>& lanesX = mode->c_traffic->laneX;
    if (lanesX.empty()) {
        context.giveUp("the tank's traffic has no lanes (laneX) to choose from");
        return;
    }
    std::vector<LaneView> lanes(lanesX.size());
    engine::Transform* cars = mode->c_traffic->cars ? mode->c_traffic->cars.get() : &mode->c_traffic->transform();
    for (engine::Transform* car : cars->children()) {
        if (!car->gameObject().activeInHierarchy() || !car->gameObject().getComponent<game::carFwd>()) {
            continue;
        }
        const engine::Vector3 p = car->position();
        // Cars reach the tank's nose from about half a car length behind its centre.
        const float ahead = engine::Vector3::dot(p - at, fwd);
        // A car level with the tank or up to 6 m behind still blocks its lane, with a clear
        // distance that may be negative.
        if (ahead < -6) {
            continue;
        }
        for (std::size_t k = 0; k < lanesX.size(); ++k) {
            // Lanes are matched by sideways distance, so a car between two centres less than 4.4 m
            // apart can block both.
            if (std::abs(p.x - lanesX[k]) < 2.2f && ahead < lanes[k].clear) {
                lanes[k].clear = ahead;
                const game::item_t* kind = car->gameObject().getComponent<game::item_t>();
                lanes[k].markedFirst = kind && (kind->item_type_number == 1 || kind->item_type_number == 2);
            }
        }
    }
    // The lane the tank is in (nearest centre).
    std::size_t mine = 0;
    for (std::size_t k = 1; k < lanesX.size(); ++k) {
        if (std::abs(at.x - lanesX[k]) < std::abs(at.x - lanesX[mine])) {
            mine = k;
        }
    }
    // Keep the chosen lane while it stays clear; otherwise take the clearest one, preferring near ones.
    std::size_t want = mine;
    // targetLane_ holds an x, not an index, so the lane is found again by position. If no centre
    // lies within 0.1 m of it, the tank's own lane stands in.
    for (std::size_t k = 0; k < lanesX.size(); ++k) {
        if (std::abs(lanesX[k] - targetLane_) < 0.1f) {
            want = k;
        }
    }
    if (lanes[want].clear < Danger) {
        float best = -1;
        for (std::size_t k = 0; k < lanesX.size(); ++k) {
            const float hops = std::abs(static_cast<float>(k) - static_cast<float>(mine));
            // Each lane of sideways travel costs 12 m, and the cap at 200 keeps empty lanes
            // comparable. With 40 m clear in its own lane, the tank moves one lane over for 60 m
            // (60 - 12 = 48) but not two (60 - 24 = 36). A lane scoring -1 or less is never
            // picked.
            const float score = std::min(lanes[k].clear, 200.0f) - hops * 12;
            if (score > best) {
                best = score;
                want = k;
            }
        }
    }
    targetLane_ = std::clamp(lanesX[want], -limit, limit);
    BotInput& in = context.input();
    // Within 0.25 m of the goal neither key is held, so the tank does not swing from side to side
    // around it.
    if (at.x < targetLane_ - 0.25f) {
        in.hold("right");
    } else if (at.x > targetLane_ + 0.25f) {
        in.hold("left");
    }
    // A marked vehicle straight ahead pays when shot; any car is shot when no lane is clear of one.
    bool boxedIn = true;
    for (const LaneView& lane : lanes) {
        boxedIn = boxedIn && lane.clear < Danger;
    }
    const bool ready = mode->c_ui && !mode->c_ui->cannotFire && mode->totalBullets > 0;
    const float range = lanes[mine].markedFirst ? ShootWithin : Danger;
    // The tank must be within 0.8 m of its lane's centre and the car more than 8 m off. The last
    // test allows the button only in even tenths of a second: 12.40 s gives 124 and fires, 12.34 s
    // gives 123 and does not.
    if (ready && (lanes[mine].markedFirst || boxedIn) && lanes[mine].clear > 8 && lanes[mine].clear < range &&
        std::abs(at.x - lanesX[mine]) < 0.8f && (static_cast<long>(context.seconds() * 10) % 2 == 0)) {
        in.hold("Fire1");
        if (context.tracing()) {
            engine::Log::info("autoplay: tank fires at the {} {:.0f} m ahead", lanes[mine].markedFirst ? "marked vehicle"
                                                                                                   : "car",
                              lanes[mine].clear);
        }
    }
    if (context.tracing() && context.seconds() - lastTrace_ > 0.5) {
        lastTrace_ = context.seconds();
        engine::Log::info("autoplay: tank at x {:.1f}, lane {} clear {:.0f} m, heading for x {:.1f}", at.x, mine,
                          lanes[mine].clear, targetLane_);
    }
}

} // namespace app::bot
