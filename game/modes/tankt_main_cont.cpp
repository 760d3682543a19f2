/*
 * Holds the state of a tank run and connects the tank, road, traffic and level controller. awake
 * picks the variant, start begins the run or holds it, and update counts distance and reports the
 * pass. Vehicle contacts arrive through the two trafficCollision overloads; damage goes to the
 * tank, whose death calls back explosion_. Waiting, turbo, nitro and explosion share one pair of
 * saved speeds, so a state must restore them before another saves.
 */
#include "game/modes/tankt_main_cont.h"

#include "game/core/gameController.h"
#include "game/core/playerPrefz.h"
#include "game/core/soundManager.h"
#include "game/core/statics_.h"
#include "game/core/timeController.h"
#include "game/economy/cashHandler.h"
#include "game/economy/item_t.h"
#include "game/economy/particlesController.h"
#include "game/economy/pickupHandler.h"
#include "game/modes/tankt_controller.h"
#include "game/modes/tankt_env_move.h"
#include "game/modes/tankt_traffic.h"
#include "game/modes/tankt_ui_cont.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace game {

namespace {
const engine::StaticState::Registration registration{"tankt_main_cont", [] { tankt_main_cont::instance.reset(); }};

void show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) {
        go->setActive(on);
    }
}
} // namespace

void tankt_main_cont::awake() {
    instance = this;
    if (variantFromLevel) {
        // Levels outside 1 to 3 are clamped: level 5 gives mode 3 and stores item 2, so the stored
        // item stays one below the mode.
        mode = std::clamp(playerPrefz::getCurrentLevel(1), 1, 3);
        playerPrefz::setCurrentITEM(mode - 1);
    } else {
        mode = playerPrefz::getCurrentITEM() + 1;
    }
    if (c_ui) {
        c_ui->init(mode);
    }
    engine::Log::info("mode:::  {}", mode);
    if (mode == 1) {
        show(item_medic, false);
    }
}

void tankt_main_cont::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

void tankt_main_cont::start() {
    if (c_ui) {
        c_ui->updateBullets();
    }
    if (waitForStart && !statics_::GAMEPLAY_STARTED) {
        // Save before zeroing, because beginRun restores these values once gameplay has started.
        saveSpeeds();
        setSpeeds(0, 0);
        return;
    }
    beginRun();
}

void tankt_main_cont::beginRun() {
    // running_ lets the run begin once, whether start or a later update gets here first.
    if (running_) {
        return;
    }
    running_ = true;
    if (waitForStart) {
        recoverSpeeds();
    }
    if (mode == 3 && timeController::instance) {
        timeController::instance->startTimerLevel(TimedVariantSeconds);
    }
}

void tankt_main_cont::update() {
    if (!running_) {
        if (!statics_::GAMEPLAY_STARTED) {
            return;
        }
        beginRun();
    }
    if (!pauseGP) {
        // This is 6 m per second of game time and does not depend on the road's speed: a pass
        // distance of 300 takes 50 s of game time.
        distanceMeters += MetresPerStep * engine::Time::deltaTime() * 60;
    }
    // passDistance is indexed by mode - 1, so mode 2 reads entry 1; a mode without an entry never
    // passes. passed_ makes the report happen once.
    if (!passed_ && !pauseGP && mode >= 1 && mode <= static_cast<int>(passDistance.size()) &&
        distanceMeters >= passDistance[static_cast<std::size_t>(mode - 1)] && gameController::instance &&
        !gameController::GamePlayOver) {
        passed_ = true;
        // Ends a held turbo first, so its sound is stopped and the time scale is back at 1 before
        // the level is reported as passed.
        turboOff();
        gameController::instance->LevelPassed();
    }
    // The level controller's continue after a rewarded video clears its result: the tank comes back.
    if (exploded_ && !gameController::GamePlayOver && gameController::instance &&
        gameController::instance->isActiveAndEnabled()) {
        resumeFromVideo();
    }
}

int tankt_main_cont::kindOf(const engine::Transform& t) {
    const item_t* kind = t.gameObject().getComponent<item_t>();
    // A vehicle without an item_t counts as kind 0, the same as an ordinary car.
    return kind ? kind->item_type_number : 0;
}

void tankt_main_cont::wreckEffect(int kind, const engine::Vector3& at) {
    engine::Transform* pools[3] = {wrecksA.get(), wrecksB.get(), wrecksC.get()};
    // An unknown kind or an unset pool shows nothing, and the childCount test also protects the
    // modulo below from a zero divisor.
    if (kind < 0 || kind > 2 || !pools[kind] || pools[kind]->childCount() == 0) {
        return;
    }
    int& next = wreckNext_[static_cast<std::size_t>(kind)];
    engine::Transform* wreck = pools[kind]->child(next % pools[kind]->childCount());
    // Each kind has its own cursor. In a pool of 3, cursor 2 shows child 2 and wraps to 0, so a
    // wreck still on display is moved once its turn comes again.
    next = (next + 1) % pools[kind]->childCount();
    wreck->setPosition(at);
    wreck->gameObject().setActive(true);
}

void tankt_main_cont::itemPicked(engine::Transform& other) {
    pickupHandler* picker = mainTank ? mainTank->getComponent<pickupHandler>() : nullptr;
    if (picker) {
        picker->itemPicked(other);
    } else {
        // Without a pickupHandler the item is only hidden and has no effect.
        other.gameObject().setActive(false);
    }
}

void tankt_main_cont::itemPickedold1(engine::Transform& other) {
    other.gameObject().setActive(false);
    switch (kindOf(other)) {
    case 1:
        totalBullets += 1;
        if (c_ui) {
            c_ui->updateBullets();
        }
        break;
    case 2:
        if (c_tank) {
            c_tank->recoverHealth();
        }
        break;
    case 3: haveNitro = true; break;
    default: break;
    }
}

void tankt_main_cont::trafficCollision(engine::Transform& other) {
    soundManager::playCrashSound();
    const int kind = kindOf(other);
    // Kinds 1 and 2 are the marked vehicles. Others cost one point of damage, scaled by the tank's
    // rate, and stay where they are.
    if (kind != 1 && kind != 2) {
        if (c_tank) {
            c_tank->u_hurt_me(1);
        }
        return;
    }
    // The wreck must be placed before re_use_vehicleB below moves the vehicle away.
    wreckEffect(kind, other.position());
    if (c_tank) {
        // At rate 1 this is far beyond the default health of 10, but u_hurt_me still ignores it
        // while the tank is protected.
        c_tank->u_hurt_me(1000);
    }
    if (c_traffic) {
        c_traffic->re_use_vehicleB(other, 2);
    }
}

// The unnamed bool only selects this overload; its value is not read.
void tankt_main_cont::trafficCollision(engine::Transform& other, bool /*dontHurtMe*/) {
    soundManager::playCrashSound();
    const int kind = kindOf(other);
    // Keeps the point of impact, since the vehicle has already been moved ahead by the time the
    // coins are played.
    const engine::Vector3 at = other.position();
    if (kind == 1 || kind == 2) {
        wreckEffect(kind, at);
        if (c_traffic) {
            c_traffic->re_use_vehicleB(other, 3);
        }
        if (cashHandler::instance) {
            cashHandler::instance->addCash(MarkedVehicleCoins);
        }
        if (c_particles) {
            c_particles->coinsPlayFrom(at);
        }
        return;
    }
    // Every other kind uses the wreck from pool 0 and pays no coins.
    wreckEffect(0, at);
    if (c_traffic) {
        c_traffic->re_use_vehicleB(other, 3);
    }
}

void tankt_main_cont::setSpeeds(float road, float traffic) {
    if (c_envi) {
        c_envi->speed = road;
    }
    if (c_traffic) {
        c_traffic->speed = traffic;
    }
}

void tankt_main_cont::saveSpeeds() {
    // There is a single saved pair, so a second save overwrites the first. A missing road or
    // traffic saves 0.
    oldSpeedE = c_envi ? c_envi->speed : 0;
    oldSpeedT = c_traffic ? c_traffic->speed : 0;
}

void tankt_main_cont::recoverSpeeds() {
    setSpeeds(oldSpeedE, oldSpeedT);
}

void tankt_main_cont::turboOn() {
    // nMod is set by both turboOn and nitroOn, which keeps the two from overlapping and saving
    // speeds twice.
    if (pauseGP || turbo || nMod) {
        return;
    }
    engine::Log::info("{} turbo", gameObject().path());
    turbo = true;
    show(nitroParts1, true);
    haveNitro = false;
    nMod = true;
    saveSpeeds();
    soundManager::playNitroSound();
    engine::Time::setTimeScale(TurboTimeScale);
}

void tankt_main_cont::turboOff() {
    if (!turbo) {
        return;
    }
    // Must be cleared before nitroSafeEnd, which uses this flag to decide whether nitroParts1
    // stays visible.
    turbo = false;
    engine::Log::info("{} turbo off", gameObject().path());
    nitroSafeEnd();
}

// Common end of turbo and nitro: it undoes the sound, time scale and speeds, then clears nMod so
// that either can start again.
void tankt_main_cont::nitroSafeEnd() {
    show(nitroParts1, turbo);
    soundManager::stopNitroSound();
    engine::Time::setTimeScale(1);
    recoverSpeeds();
    nMod = false;
}

void tankt_main_cont::nitroOn() {
    if (pauseGP || nMod) {
        return;
    }
    haveNitro = false;
    nMod = true;
    saveSpeeds();
    // The sequence holds the effect for its wait and then calls nitroSafeEnd itself, whereas turbo
    // lasts until turboOff is called.
    startSequence("nitro", nitroSequence());
}

engine::Sequence tankt_main_cont::nitroSequence() {
    soundManager::playNitroSound();
    engine::Time::setTimeScale(TurboTimeScale);
    if (camera_) {
        camera_->setFieldOfView(70);
    }
    co_await engine::wait(10);
    nitroSafeEnd();
}

void tankt_main_cont::speedInc() {
    startSequence("speedInc", speedIncSequence());
}

engine::Sequence tankt_main_cont::speedIncSequence() {
    for (;;) {
        co_await engine::wait(5);
        if (!pauseGP) {
            // Each unpaused round adds 1 to both speeds: from 10 and 8, three rounds give 13 and
            // 11.
            setSpeeds((c_envi ? c_envi->speed : 0) + 1, (c_traffic ? c_traffic->speed : 0) + 1);
        }
    }
}

void tankt_main_cont::collisionTank(float damg) {
    if (c_tank) {
        c_tank->u_hurt_me(damg);
    }
}

void tankt_main_cont::explosion_() {
    if (nMod || turbo) {
        // A nitro sequence left waiting would later call nitroSafeEnd and set the stopped road
        // moving again.
        stopAllSequences();
        turbo = false;
        nitroSafeEnd();
    }
    pauseGP = true;
    exploded_ = true;
    // Runs after nitroSafeEnd has put back the normal speeds and before they are zeroed, so
    // resumeFromVideo gets the running values.
    saveSpeeds();
    setSpeeds(0, 0);
    if (mainTank) {
        const engine::Vector3 at = mainTank->transform().position();
        const engine::Quaternion turn = mainTank->transform().rotation();
        mainTank->setActive(false);
        if (mainTankDestruct) {
            // Removes the wreck of an earlier explosion, so at most one is tracked by wreck_.
            if (wreck_) {
                engine::destroy(wreck_);
            }
            // Parented to the road when there is one, so the wreck moves with it rather than with
            // the hidden tank.
            engine::GameObject& wreck = engine::instantiate(*mainTankDestruct, at, turn,
                                                            c_envi ? &c_envi->transform() : nullptr);
            wreck.setActive(true);
            wreck_ = &wreck;
        }
    }
    invoke("over", 1.2f);
}

void tankt_main_cont::over() {
    if (gameController::instance) {
        gameController::instance->LevelFailed_watchVideo();
    }
    // After the level controller's result, which runs the world at normal speed.
    engine::Time::setTimeScale(ExplodedTimeScale);
}

// Reverses explosion_: normal time, saved speeds, visible tank and no wreck. Health is refilled
// and reAlive clears the dead flag, without which u_hurt_me would reject all further damage.
void tankt_main_cont::resumeFromVideo() {
    exploded_ = false;
    engine::Time::setTimeScale(1);
    recoverSpeeds();
    show(mainTank, true);
    if (wreck_) {
        engine::destroy(wreck_);
        wreck_.reset();
    }
    pauseGP = false;
    if (c_tank) {
        c_tank->recoverHealth();
        c_tank->reAlive();
    }
    if (timeController::instance) {
        if (mode == 3) {
            // Only the timed variant gets a new countdown, of 40 seconds instead of the initial
            // 50.
            timeController::instance->startTimerLevel(ContinueSeconds);
        } else {
            // The level controller's continue restarts a countdown; untimed variants stay untimed.
            timeController::instance->closeTimerLevel();
        }
    }
    show(healParts, true);
    if (bcPlayer) {
        // The tank's box collider stays off while the healing effect shows; revive ends both after
        // a delay of 4.
        bcPlayer->setEnabled(false);
    }
    invoke("revive", 4);
}

void tankt_main_cont::revive() {
    show(healParts, false);
    if (bcPlayer) {
        bcPlayer->setEnabled(true);
    }
}

} // namespace game
