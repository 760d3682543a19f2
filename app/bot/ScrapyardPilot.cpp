/*
 * Rams objects with the player's car until the level's counts are met. Each drive() call picks its
 * target afresh: the nearest unsmashed one of a kind still short. It then either reverses for a
 * run-up or hands the target to the steering. Two timers carry over between calls, one for how
 * long the car has been slow near a target and one for the end of the run-up; -1 means not
 * running.
 */
#include "app/bot/ScrapyardPilot.h"

#include "game/core/gameController.h"
#include "game/core/statics_.h"
#include "game/modes/levelDesignerGeneric.h"
#include "game/modes/smashTarget.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/vehicles/CarController.h"

#include <array>
#include <cmath>
#include <limits>

namespace app::bot {

namespace {

engine::CarController* theCar() {
    for (engine::CarController* c : engine::findObjectsOfType<engine::CarController>()) {
        if (c->gameObject().compareTag("Player")) {
            return c;
        }
    }
    return nullptr;
}

// Whether the level still needs objects of kind `id` (1 cars ... 5 enemy vehicles).
bool needed(const game::levelDesignerGeneric& designer, int id) {
    const game::flashThings& target = designer.THIS1.cAttr;
    const game::flashThings& done = designer.currentCATTR;
    // Both arrays must list the kinds in the same order, because one index reads both. Ids count
    // from 1: id 3 with 2 of 4 trucks done compares have[2] = 2 with want[2] = 4 and is still
    // needed. The range test comes first, so an id outside 1 to 5 is not needed and never indexes
    // the arrays.
    const std::array<int, 5> want{target.cars, target.buses, target.trucks, target.robots, target.enemyVehicles};
    const std::array<int, 5> have{done.cars, done.buses, done.trucks, done.robots, done.enemyVehicles};
    return id >= 1 && id <= 5 && have[static_cast<std::size_t>(id - 1)] < want[static_cast<std::size_t>(id - 1)];
}

} // namespace

bool ScrapyardPilot::claims(const PilotContext&) const {
    // Any smashTarget will do here, needed or not, so drive() must cope with finding no candidate.
    return game::levelDesignerGeneric::instance && engine::findObjectOfType<game::smashTarget>() &&
           game::statics_::GAMEPLAY_STARTED && !game::gameController::GamePlayOver;
}

void ScrapyardPilot::drive(PilotContext& context) {
    engine::CarController* car = theCar();
    const game::levelDesignerGeneric* designer = game::levelDesignerGeneric::instance.get();
    if (!car || !designer) {
        context.giveUp("the scrapyard has no player car (tag \"Player\") or no level designer");
        return;
    }
    const engine::Vector3 here = car->transform().position();
    const game::smashTarget* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const game::smashTarget* t : engine::findObjectsOfType<game::smashTarget>()) {
        if (t->smashed() || !needed(*designer, t->id)) {
            continue;
        }
        const float d = VehicleSteering::flatDistance(here, t->transform().position());
        if (d < bestDistance) {
            bestDistance = d;
            best = t;
        }
    }
    if (!best) {
        // Every target met: the pass is on its way.
        context.input().hold("Jump");
        return;
    }
    if (context.tracing() && context.seconds() - tracedAt_ >= 0.5) {
        tracedAt_ = context.seconds();
        const engine::Vector3 t = best->transform().position();
        engine::Log::info("autoplay: scrapyard: ramming {} at ({:.1f}, {:.1f}), {:.0f} m from ({:.1f}, {:.1f}) at {:.1f} m/s",
                          best->gameObject().path(), t.x, t.z, bestDistance, here.x, here.z, car->speed() / 3.6f);
    }
    // Pressed against a target without smashing it: back off for a run-up first.
    const float speed = car->speed() / 3.6f;
    const double now = context.seconds();
    // The run-up ends after its 3 seconds or once the nearest target is 14 m away, whichever comes
    // first. At 14 m the call carries on below and drives forward again at once.
    if (now < runUpUntil_) {
        if (bestDistance < 14) {
            context.input().axis("Vertical", -1);
            return;
        }
        runUpUntil_ = -1;
    } else if (bestDistance < 7 && std::abs(speed) < 2.5f) {
        // Slow from 10.0 s, the car gets a run-up until 13.7 s if this is reached at 10.7 s. That
        // call still steers at the target; reversing starts with the next one.
        if (slowSince_ < 0) {
            slowSince_ = now;
        } else if (now - slowSince_ > 0.6) {
            runUpUntil_ = now + 3;
            slowSince_ = -1;
            steering_.reset();
        }
    } else {
        // Speed or distance regained restarts the count, so only an unbroken slow spell leads to a
        // run-up.
        slowSince_ = -1;
    }
    // Full speed at the target: a soft touch does not count.
    steering_.drive(context.input(), car->transform(), best->transform().position(), car->speed() / 3.6f, 16,
                    context.seconds());
}

} // namespace app::bot
