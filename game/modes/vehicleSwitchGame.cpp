/*
 * Moves a delivery level through its stages, with stage_ deciding which calls count. start places
 * the first vehicle and either parks it for an on-foot level or opens the first leg through
 * next_1. Arrival at the first point schedules afterFewSeconds and, when switchSeconds is
 * positive, next_2, which brings in the second vehicle; the second arrival ends the level. The
 * controls, timer, fuel and camera are reached through shared instances, and each is tested before
 * use so that a scene may lack it.
 */
#include "game/modes/vehicleSwitchGame.h"

#include "game/core/gameController.h"
#include "game/core/gameUIController.h"
#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/core/timeController.h"
#include "game/economy/cashHandler.h"
#include "game/economy/fuelHandling.h"
#include "game/modes/airMode.h"
#include "game/modes/controller_kit_car.h"
#include "game/modes/levelCountdown.h"

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/vehicles/CarController.h"

#include <algorithm>

namespace game {

namespace {
// The static reference belongs to no single object, so a callback is registered to clear it.
const engine::StaticState::Registration registration{"vehicleSwitchGame",
                                                     [] { vehicleSwitchGame::instance.reset(); }};

void setActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) {
        go->setActive(on);
    }
}

void pay(int coins) {
    if (cashHandler::instance) {
        cashHandler::instance->addCash(coins);
    }
}

// A null `at` leaves the object in its own pose, which is how levels without a matching child keep
// working.
void placeAt(engine::GameObject& go, engine::Transform* at) {
    if (at) {
        go.transform().setPosition(at->position());
        go.transform().setRotation(at->rotation());
    }
}
} // namespace

void vehicleSwitchGame::awake() {
    instance = this;
}

void vehicleSwitchGame::onDestroy() {
    // A newer instance may already have replaced this one in awake; its reference must survive the
    // older object's destruction.
    if (instance.get() == this) {
        instance.reset();
    }
}

engine::GameObject* vehicleSwitchGame::vehicle(int i) const {
    // An index out of range and an empty slot both give null, so callers need a single test.
    return i >= 0 && i < static_cast<int>(vehicles_.size()) ? vehicles_[static_cast<std::size_t>(i)].get() : nullptr;
}

engine::Transform* vehicleSwitchGame::levelChild(const engine::Ref<engine::Transform>& parent) const {
    // Levels count from 1 and children from 0: level 3 takes child 2. Null means the parent is
    // unset or has no child for this level.
    if (!parent || level < 1 || level > parent->childCount()) {
        return nullptr;
    }
    return parent->child(level - 1);
}

bool vehicleSwitchGame::onFoot() const {
    return std::find(onFootLevels.begin(), onFootLevels.end(), level) != onFootLevels.end();
}

void vehicleSwitchGame::start() {
    // Replaces the field's configured value, so it has to precede everything that selects by
    // level.
    level = playerPrefz::getCurrentLevel(1);
    if (engine::GameObject* v0 = vehicle(0)) {
        engine::Transform* at = levelChild(TransformsLevelStart);
        placeAt(*v0, at);
        engine::Log::info("delivery level {}: {} starts at \"{}\"", level, v0->name(), at ? at->gameObject().name() : "its place");
    }
    levelThings();
    fillTank();
    startSequence(levelCountdown());
    if (!onFoot()) {
        const engine::Transform* at = levelChild(TransformsLevelStart);
        // Without a start child the shot is framed on the car where it stands. The pose is handed
        // over by value, so the shot does not shift if the car moves.
        const engine::Transform* from = at ? at : (vehicle(0) ? &vehicle(0)->transform() : nullptr);
        if (from) {
            startSequence(intro(from->position(), from->rotation()));
        }
    } else if (introCamera) {
        introCamera->gameObject().setActive(false);
    }
    if (onFoot()) {
        stage_ = Stage::OnFoot;
        if (gameUIController::instance) {
            gameUIController::instance->controls_UI_active(1, false);
            gameUIController::instance->controls_UI_active(0, true);
        }
        setActive(checkCyl1, false);
        setActive(checkCyl2, false);
        // Nobody drives: the car's tank does not drain while the player walks and rides.
        if (fuelHandling::instance) {
            fuelHandling::instance->pause = true;
        }
        for (const auto& go : onFootHidden) {
            setActive(go, false);
        }
        // Nor can the parked car take off under the walker's fly key.
        if (engine::GameObject* v0 = vehicle(0)) {
            if (auto* wings = v0->getComponent<airMode>()) {
                wings->setEnabled(false);
            }
        }
        if (controller_kit_car::instance) {
            controller_kit_car::instance->disableCar(vehicle(0));
            controller_kit_car::instance->EnableDisable_camera(false);
        }
        // next_1 is not reached, so both check objects stay hidden, and the OnFoot stage makes
        // both arrival handlers return at once.
        return;
    }
    if (gameUIController::instance) {
        gameUIController::instance->controls_UI_active(0, false);
        gameUIController::instance->controls_UI_active(1, true);
    }
    next_1();
}

void vehicleSwitchGame::fillTank() {
    // For level 0 this wraps to a huge index, but it is used only after the level and size checks
    // below.
    const auto index = static_cast<std::size_t>(level - 1);
    if (!fuelHandling::instance || level < 1 || index >= startFuel.size()) {
        return;
    }
    const float fuel = startFuel[index];
    // Written as a negation so that NaN is rejected too.
    if (!(fuel > 0 && fuel <= 1)) {
        engine::Log::error("vehicleSwitchGame on \"{}\": startFuel[{}] must be within (0, 1], got {}; the tank starts full",
                           gameObject().path(), index, fuel);
        return;
    }
    fuelHandling::instance->currentfuel = fuel;
    // The bar takes the same 0 to 1 value as the tank, so 0.25 shows a quarter full.
    if (fuelHandling::instance->fuelBar) {
        fuelHandling::instance->fuelBar->setFillAmount(fuel);
    }
}

engine::Sequence vehicleSwitchGame::intro(engine::Vector3 at, engine::Quaternion facing) {
    if (fuelHandling::instance) {
        fuelHandling::instance->pause = true;
    }
    // Fixed for the whole shot: only the eye circles, while the aim stays on this point.
    const engine::Vector3 look = at + facing * introLookAt;
    float turned = 0;
    while (!statics_::GAMEPLAY_STARTED) {
        if (engine::Transform* cam = introCamera.get()) {
            cam->gameObject().setActive(true);
            // The offset is first turned into the start pose's frame, then swung about the
            // vertical through the car. At the start, with no facing rotation, the default eye is
            // 6 to the side, 30 up and 30 behind.
            const engine::Vector3 eye = at + engine::Quaternion::euler(0, turned, 0) * (facing * introOffset);
            cam->setPosition(eye);
            cam->setRotation(engine::Quaternion::lookRotation(look - eye));
        }
        // Unscaled time keeps the shot turning even when game time is stopped. At 1.5 degrees per
        // second the limit of 25 is reached after about 16.7 seconds, and the eye then holds.
        turned = std::min(turned + introTurnSpeed * engine::Time::unscaledDeltaTime(), introTurn);
        co_await engine::nextFrame();
    }
    if (introCamera) {
        introCamera->gameObject().setActive(false);
    }
    // The tank runs once the player drives, unless a switch holds it by then.
    if (fuelHandling::instance && stage_ == Stage::ToFirst) {
        fuelHandling::instance->pause = false;
    }
}

void vehicleSwitchGame::levelThings() {
    if (!TransformsLevelThings) {
        return;
    }
    for (int i = 0; i < TransformsLevelThings->childCount(); ++i) {
        // Each child is set either way, so things left active for another level go off; a level
        // past the last child hides them all.
        TransformsLevelThings->child(i)->gameObject().setActive(i == level - 1);
    }
}

void vehicleSwitchGame::next_1() {
    stage_ = Stage::ToFirst;
    if (checkCyl1) {
        placeAt(*checkCyl1, levelChild(TransformsA));
        checkCyl1->setActive(true);
    }
    setActive(checkCyl2, false);
}

void vehicleSwitchGame::stoppedAtLocation() {
    // A repeated arrival call would otherwise schedule the hand-over again and overwrite the
    // remembered timer state.
    if (stage_ != Stage::ToFirst) {
        return;
    }
    stage_ = Stage::Switching;
    setActive(checkCyl1, false);
    if (gameUIController::instance) {
        gameUIController::instance->hideControls();
    }
    // Has to be read before the timer is stopped below, since next_2 relies on it to tell a timed
    // level from an untimed one.
    timerWasRunning_ = timeController::instance && timeController::instance->start_;
    if (timeController::instance) {
        timeController::instance->start_ = false;
    }
    setActive(cutscene_go, true);
    // With the default switchSeconds of 3, the first vehicle disappears after 1.111 seconds, and
    // the second takes over about 1.9 seconds later.
    invoke("afterFewSeconds", SwitchDelay);
    if (fuelHandling::instance) {
        fuelHandling::instance->pause = true;
    }
    if (switchSeconds > 0) {
        invoke("next_2", switchSeconds);
    }
}

void vehicleSwitchGame::afterFewSeconds() {
    if (controller_kit_car::instance) {
        controller_kit_car::instance->EnableDisable_camera(false);
    }
    if (engine::GameObject* v0 = vehicle(0)) {
        v0->setActive(false);
    }
    if (fuelHandling::instance) {
        fuelHandling::instance->refill();
    }
}

void vehicleSwitchGame::next_2() {
    // Both the scheduled call and the scene can get here. The first moves the stage on and the
    // second returns, so the stage is paid once.
    if (stage_ != Stage::Switching) {
        return;
    }
    stage_ = Stage::ToSecond;
    // An untimed level has no countdown to resume.
    if (timeController::instance && timerWasRunning_) {
        timeController::instance->start_ = true;
    }
    if (fuelHandling::instance) {
        fuelHandling::instance->pause = false;
    }
    if (controller_kit_car::instance) {
        controller_kit_car::instance->EnableDisable_camera(true);
    }
    setActive(cutscene_go, false);
    if (gameUIController::instance) {
        gameUIController::instance->showControls();
        // The delivery's first half is done: the open-world panel says so while the drive goes on.
        gameUIController::instance->openWorld_missionComplete();
    }
    changeVehicle();
    if (checkCyl2) {
        placeAt(*checkCyl2, levelChild(TransformsB));
        checkCyl2->setActive(true);
    }
    pay(PayPerStage);
}

void vehicleSwitchGame::changeVehicle(int) {
    if (engine::GameObject* v0 = vehicle(0)) {
        // Repeated from afterFewSeconds, because next_2 can come first when the scene calls it
        // early or switchSeconds is under 1.111.
        v0->setActive(false);
    }
    engine::GameObject* v1 = vehicle(1);
    if (!v1) {
        engine::Log::error("vehicleSwitchGame on \"{}\": vehicles_ has no second vehicle", gameObject().path());
        return;
    }
    if (engine::Transform* a = levelChild(TransformsA)) {
        // Raised 1.3 above the point; one1 makes the car non-kinematic a second after it is
        // activated.
        v1->transform().setPosition(a->position() + engine::Vector3::up() * RaiseAtSwitch);
        const engine::Vector3 e = a->eulerAngles();
        // Half a turn about the vertical: a point with yaw 90 gives -90, the opposite heading.
        v1->transform().setRotation(engine::Quaternion::euler(engine::Vector3(e.x, e.y - 180, e.z)));
    }
    v1->setActive(true);
    // Decided by the component on the new vehicle, so the wing pieces follow whichever vehicle is
    // configured second.
    const bool wings = v1->getComponent<airMode>() != nullptr;
    for (const auto& go : wingsOnly) {
        setActive(go, wings);
    }
    invoke("one1", 1.0f);
    if (controller_kit_car::instance) {
        controller_kit_car::instance->changeVehicle(v1);
    }
}

void vehicleSwitchGame::one1() {
    if (auto* car = controller_kit_car::carOf(vehicle(1))) {
        car->setKinematic(false);
    }
}

void vehicleSwitchGame::stoppedAtLocation2() {
    // Arrivals before the hand-over are ignored, and setting Done makes later ones harmless, so
    // the second payment and the level pass happen once.
    if (stage_ != Stage::ToSecond) {
        return;
    }
    stage_ = Stage::Done;
    if (controller_kit_car::instance) {
        controller_kit_car::instance->stopThisCar(vehicle(1));
    }
    setActive(checkCyl2, false);
    pay(PayPerStage);
    if (gameController::instance) {
        gameController::instance->LevelPassed(1.0f);
    }
}

} // namespace game
