/*
 * Each frame update() checks the bike's height first and then its lean, and either one can lead to
 * fall(). The fallen_ flag ends the watch for good, as nothing here clears it. giveUp() is
 * separate and fails the level only when called.
 */
#include "game/modes/riderFallWatch.h"

#include "game/core/gameController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/vehicles/BikeControl.h"

#include <algorithm>
#include <cmath>

namespace game {

void riderFallWatch::update() {
    if (fallen_ || !bike) {
        return;
    }
    if (bike->transform().position().y < lowestY) {
        fall("off the track");
        return;
    }
    // The lean says how far over the bike lies, whichever way it went down.
    const engine::Vector3 up = bike->transform().rotation() * engine::Vector3::up();
    // The y part of the turned up vector is the cosine of the lean: 1 is upright, 0.5 is 60
    // degrees. The clamp matters because rounding just past 1 would make acos return NaN.
    const float tilt = std::acos(std::clamp(up.y, -1.0f, 1.0f)) * 57.29578f;
    // One frame at or below fallAngle restarts the count, so short wobbles do not add up.
    over_ = tilt > fallAngle ? over_ + engine::Time::deltaTime() : 0;
    if (over_ >= fallSeconds) {
        fall("on its side");
    }
}

void riderFallWatch::fall(const char* why) {
    // Set before onFall is raised, so its listeners already see fallen() as true.
    fallen_ = true;
    if (auto* control = bike->gameObject().getComponentInChildren<engine::BikeControl>(true)) {
        control->setEnabled(false);
    }
    engine::Log::info("the rider fell ({})", why);
    onFall.invoke();
}

void riderFallWatch::giveUp() {
    if (gameController::instance) {
        gameController::instance->LevelFailed(failiures::drowned);
    }
}

} // namespace game
