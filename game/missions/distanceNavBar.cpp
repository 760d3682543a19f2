#include "game/missions/distanceNavBar.h"

#include "game/core/gameController.h"

#include "engine/core/Log.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

#include <string>

namespace game {

void distanceNavBar::start() {
    if (bar_) {
        bar_->setEnabled(barFeature);
    }
    if (navBarParent) {
        navBarParent->setActive(barFeature);
    }
}

void distanceNavBar::enableFeature_bar() {
    barFeature = true;
    if (navBarParent) {
        navBarParent->setActive(true);
    }
    if (bar_) {
        bar_->setEnabled(true);
    }
}

void distanceNavBar::enableFeature_levelComp(float dist_) {
    distComp = dist_;
    levelCompOnDistance = true;
}

void distanceNavBar::update() {
    if (!myTransform || !destination) {
        return;
    }
    // The range follows last frame's distance, so a far destination shows an empty bar one frame late.
    if (offset < dist) {
        offset = dist;
    }
    dist = engine::Vector3::distance(myTransform->position(), destination->position());
    nearest = offset > 0 ? 1 - dist / offset : 0;
    if (barFeature && bar_) {
        bar_->setColor(engine::Color::lerp(engine::Color::red(), engine::Color::green(), nearest));
        bar_->setFillAmount(nearest);
    }
    distance = static_cast<int>(dist);
    if (text_ && distance != shownDistance_) {
        shownDistance_ = distance;
        text_->setText(std::to_string(distance) + "m");
    }
    if (levelCompOnDistance && dist < distComp) {
        // The pass is requested every frame (the level controller takes the first); the line is
        // written once, so the log stays readable.
        if (!completionLogged_) {
            engine::Log::error("GameCOmpleted in Distance Bar");
            completionLogged_ = true;
        }
        if (gameController::instance) {
            gameController::instance->LevelPassed(PassDelay);
        }
    }
}

} // namespace game
