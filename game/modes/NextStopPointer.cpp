/*
 * Chooses a target and a carrier each frame, then places the arrow and writes the distance from
 * that pair. lateUpdate drives everything: playRuns gates the search, activeTarget and
 * controlledCarrier each take the first match in list order, and show switches the widgets. If any
 * of these steps fails, both references are cleared and both widgets are hidden.
 */
#include "game/modes/NextStopPointer.h"

#include "game/core/gameController.h"
#include "game/core/statics_.h"
#include "game/missions/Character_Controller.h"
#include "game/missions/cutsceneController.h"

#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/vehicles/CarController.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

engine::GameObject* NextStopPointer::activeTarget(int* index) const {
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (engine::GameObject* t = targets[i].get(); t && t->activeInHierarchy()) {
            // Written only on a hit, so the caller's -1 survives when no target is active.
            if (index) {
                *index = static_cast<int>(i);
            }
            return t;
        }
    }
    return nullptr;
}

engine::GameObject* NextStopPointer::controlledCarrier() const {
    for (const auto& ref : carriers) {
        engine::GameObject* c = ref.get();
        if (!c || !c->activeInHierarchy()) {
            continue;
        }
        if (const auto* car = c->getComponent<engine::CarController>(); car && car->canControl()) {
            return c;
        }
        if (const auto* walker = c->getComponent<Character_Controller>(); walker && walker->enabled()) {
            return c;
        }
    }
    return nullptr;
}

bool NextStopPointer::playRuns() const {
    if (!statics_::GAMEPLAY_STARTED || gameController::GamePlayOver) {
        return false;
    }
    // Only the cutscene camera's own active flag counts here; the panels below are also hidden by
    // an inactive parent.
    if (const cutsceneController* cuts = cutsceneController::instance.get(); cuts && cuts->cam && cuts->cam->activeSelf()) {
        return false;
    }
    for (const auto& panel : hideWhile) {
        if (panel && panel->activeInHierarchy()) {
            return false;
        }
    }
    return true;
}

float NextStopPointer::topOf(const engine::GameObject& carrier) {
    // The top of its solid shape (a tall van, a low car, a walker), or its origin without one.
    float top = carrier.transform().position().y;
    bool any = false;
    for (const engine::Collider* c : carrier.getComponentsInChildren<engine::Collider>()) {
        if (c->enabled() && !c->isTrigger()) {
            const float y = c->bounds().max().y;
            // The first solid collider replaces the origin even when it is lower: origin 1 and top
            // 0.8 give 0.8.
            top = any ? std::max(top, y) : y;
            any = true;
        }
    }
    return top;
}

void NextStopPointer::show(bool readoutOn, bool arrowOn) {
    // Compares first, so setActive is called only on a change and not every frame.
    if (readout && readout->activeSelf() != readoutOn) {
        readout->setActive(readoutOn);
    }
    if (arrow && arrow->gameObject().activeSelf() != arrowOn) {
        arrow->gameObject().setActive(arrowOn);
    }
}

void NextStopPointer::onDisable() {
    // A disabled component gets no lateUpdate to hide the widgets, so it is done here.
    show(false, false);
    showing_ = false;
}

void NextStopPointer::lateUpdate() {
    int index = -1;
    target_ = playRuns() ? activeTarget(&index) : nullptr;
    carrier_ = target_ ? controlledCarrier() : nullptr;
    showing_ = target_ && carrier_;
    // A target without a carrier, or the reverse, counts as hidden, so both are cleared together.
    // metres_ keeps its last value.
    if (!showing_) {
        target_ = nullptr;
        carrier_ = nullptr;
        show(false, false);
        return;
    }
    const engine::Vector3 from = carrier_->transform().position();
    const engine::Vector3 to = target_->transform().position();
    engine::Vector3 way = to - from;
    // Height is dropped, so a target on a bridge overhead reads as close and the arrow stays level
    // before its tilt.
    way.y = 0;
    metres_ = way.magnitude();
    // At exactly hideWithin the arrow is already off, while the readout stays on.
    const bool arrowOn = metres_ > hideWithin;
    show(true, arrowOn);
    if (distanceText) {
        // captions may be shorter than targets; an index past its end shows the distance alone.
        // With "Next stop" and 119.6 m the text is "Next stop  120 m".
        const std::string caption = index >= 0 && index < static_cast<int>(captions.size()) ? captions[index] : "";
        const int shown = static_cast<int>(std::lround(metres_));
        distanceText->setText(caption.empty() ? std::to_string(shown) + " m" : caption + "  " + std::to_string(shown) + " m");
    }
    if (arrowOn && arrow) {
        // A slow bob in unscaled time, so it reads as a marker and not as part of the vehicle.
        const float lift = height + bob * std::sin(engine::Time::unscaledTime() * 2.5f);
        arrow->setPosition({from.x, topOf(*carrier_) + lift, from.z});
        // With hideWithin at 0 or more, arrowOn means metres_ is above zero, so the division gives
        // a unit direction.
        engine::Quaternion facing = engine::Quaternion::lookRotation(way * (1 / metres_));
        if (const engine::Camera* camera = engine::Camera::main()) {
            engine::Vector3 right = camera->transform().right();
            right.y = 0;
            // A camera rolled onto its side has almost no level right axis to normalise; the arrow
            // then goes untilted.
            if (right.magnitude() > 1e-3f) {
                // Multiplied on the left, the lean turns about the camera's world-space side axis,
                // whichever way the arrow points.
                facing = engine::Quaternion::angleAxis(-tilt, right * (1 / right.magnitude())) * facing;
            }
        }
        arrow->setRotation(facing);
    }
}

} // namespace game
