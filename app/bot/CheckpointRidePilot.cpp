/*
 * Rides a bike along the checkpoint centre line and answers the continue offer that appears after
 * a fall. drive() deals with the offer first, then an optional deliberate ride off the side, and
 * otherwise projects the bike onto the current leg and aims at a point further along it. Which leg
 * is current comes from the game's own index, not from a count kept here. The flags for the
 * continue and the ride-off outlast a scene change, so each happens at most once for a pilot
 * object.
 */
#include "app/bot/CheckpointRidePilot.h"

#include "game/core/gameController.h"
#include "game/core/levelCheckpointsResume.h"
#include "game/core/statics_.h"
#include "game/modes/uiAdditionalBmx.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/vehicles/BikeController.h"

#include <algorithm>
#include <cstdlib>

namespace app::bot {

namespace {

// Gives the first button with exactly this name, or null, which drive() treats as a reason to give
// up.
const engine::Button* panelButton(const engine::GameObject& panel, std::string_view name) {
    for (const engine::Button* b : panel.getComponentsInChildren<engine::Button>()) {
        if (b->gameObject().name() == name) {
            return b;
        }
    }
    return nullptr;
}

// Unset means -1, which turns the ride-off off. Text that is not a number reads as 0, so the bike
// leaves the track at the first checkpoint.
int rideOffAfter() {
    const char* v = std::getenv("K9_AUTOPLAY_RIDE_OFF");
    return v ? std::atoi(v) : -1;
}

} // namespace

bool CheckpointRidePilot::claims(const PilotContext&) const {
    return game::levelCheckpointsResume::instance && game::statics_::GAMEPLAY_STARTED &&
           !game::gameController::GamePlayOver;
}

// start_ is taken again from the bike's position in the new scene. continueUsed_ and rodeOff_ are
// left alone on purpose of the once-only rule: a second fall picks NoThanks even after a reload.
void CheckpointRidePilot::sceneChanged() {
    steering_.reset();
    start_.reset();
    waitingForVideo_ = false;
}

void CheckpointRidePilot::drive(PilotContext& context) {
    const game::levelCheckpointsResume* route = game::levelCheckpointsResume::instance.get();
    engine::Transform* rider = route ? route->cycleMan.get() : nullptr;
    auto* bike = rider ? rider->gameObject().getComponent<engine::BikeController>() : nullptr;
    if (!bike || !route->currLD || route->currLD->childCount() == 0) {
        context.giveUp("the checkpoint ride has no rider bike (levelCheckpointsResume.cycleMan) or no route");
        return;
    }
    BotInput& input = context.input();
    // After a fall: the continue offer.
    if (const game::uiAdditionalBmx* panels = game::uiAdditionalBmx::instance.get();
        panels && panels->purchasePanel && panels->purchasePanel->activeInHierarchy()) {
        // Once WatchVideo is clicked, nothing more is pressed while the panel stays up.
        if (waitingForVideo_) {
            return;
        }
        const engine::Button* choice = panelButton(*panels->purchasePanel, continueUsed_ ? "NoThanks" : "WatchVideo");
        if (!choice) {
            context.giveUp("the continue offer has no WatchVideo / NoThanks button");
            return;
        }
        // The flags change only when the click was accepted; a refused one, say under an overlay,
        // is tried again next frame.
        if (input.click(*choice)) {
            engine::Log::info("autoplay: checkpoint ride: fell, {}", continueUsed_ ? "no more continues" : "continue");
            waitingForVideo_ = !continueUsed_;
            continueUsed_ = true;
        }
        return;
    }
    const engine::Vector3 here = rider->position();
    // The first leg has no checkpoint behind it, so the bike's first position serves as its
    // beginning.
    if (!start_) {
        start_ = here;
    }
    const engine::Transform& points = *route->currLD;
    const int n = points.childCount();
    const bool gatesLeft = route->TriggerObject && route->TriggerObject->activeSelf();
    // The clamp keeps an index past the end within the children. With the trigger object gone, the
    // bike heads for the last point.
    const int next = gatesLeft ? std::clamp(route->index, 0, n - 1) : n - 1;
    const engine::Vector3 from = next == 0 ? *start_ : points.child(next - 1)->position();
    const engine::Vector3 to = points.child(next)->position();
    const float speed = bike->speed() / 3.6f;

    const int rideOff = rideOffAfter();
    if (!rodeOff_ && rideOff >= 0 && next >= rideOff && gatesLeft) {
        // Off the side at full throttle.
        input.axis("Horizontal", 1);
        input.axis("Vertical", 1);
        // Dropping below -0.5 is the sign that the bike has left the track; until then the full
        // lock and throttle are repeated every frame.
        if (here.y < -0.5f) {
            rodeOff_ = true;
        }
        return;
    }
    // A point Lookahead metres on along the centre line, past the next checkpoint onto the following
    // leg when it is that close.
    const engine::Vector3 leg = to - from;
    // The lower limit avoids dividing by zero when two checkpoints share a place.
    const float legLength = std::max(VehicleSteering::flatDistance(from, to), 0.01f);
    const engine::Vector3 along{leg.x / legLength, 0, leg.z / legLength};
    // Metres covered along the leg, from the bike's position projected onto it; being beside the
    // line adds nothing, and overshooting either end is cut off.
    const float done = std::clamp((here.x - from.x) * along.x + (here.z - from.z) * along.z, 0.0f, legLength);
    // The aim moves out with speed, by 3.5 m at 10 m/s, and rolling backward does not pull it in.
    float ahead = done + Lookahead + 0.35f * std::max(speed, 0.0f);
    engine::Vector3 aim;
    const bool hasAfter = next + 1 < n;
    if (ahead <= legLength || !hasAfter) {
        aim = from + along * std::min(ahead, legLength);
    } else {
        const engine::Vector3 after = points.child(next + 1)->position();
        const engine::Vector3 leg2 = after - to;
        const float l2 = std::max(VehicleSteering::flatDistance(to, after), 0.01f);
        // What is left over carries on along the next leg: with 46 m ahead on a 40 m leg, the aim
        // lies 6 m past the checkpoint, so the bike starts turning before it gets there.
        aim = to + engine::Vector3{leg2.x / l2, 0, leg2.z / l2} * std::min(ahead - legLength, l2);
    }
    float wanted = StraightSpeed;
    const float toCorner = legLength - done;
    if (hasAfter) {
        const float turn = VehicleSteering::turnAt(from, to, points.child(next + 1)->position());
        // At 8 m/s the bike begins to slow 30 m before the corner. A 40 degree turn allows 2 m/s
        // more than a 90 degree one.
        if (turn > 25 && toCorner < 10 + speed * 2.5f) {
            wanted = turn > 60 ? CornerSpeed : CornerSpeed + 2;
        }
    }
    if (context.tracing() && context.seconds() - tracedAt_ >= 0.5) {
        tracedAt_ = context.seconds();
        engine::Log::info("autoplay: checkpoint ride: checkpoint {} of {}, {:.0f} m to go, {:.1f} m/s at ({:.1f}, "
                          "{:.1f}, {:.1f}), aim ({:.1f}, {:.1f}), steer angle {:.0f}",
                          next, n, toCorner, speed, here.x, here.y, here.z, aim.x, aim.z,
                          VehicleSteering::angleTo(*rider, aim));
    }
    steering_.drive(input, *rider, aim, speed, wanted, context.seconds(), 1.0f / 15.0f);
}

} // namespace app::bot
