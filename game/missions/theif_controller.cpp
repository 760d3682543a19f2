/*
 * Runs one thief from its opening camera shot through flight, shooting and fall. start sets up the
 * shot and the distance bar, then launches escape, which waits for the cutscene's go-ahead before
 * sending the agent off. The player entering the trigger sets lookatplayer, which ends the run and
 * lets fixedUpdate turn the thief and deal damage on a timer. fall adds to the kill count held by
 * the game controller and either passes the level or hands the distance bar to another thief.
 */
#include "game/missions/theif_controller.h"

#include "game/core/gameController.h"
#include "game/missions/RuvakLevel.h"
#include "game/missions/bridgeUtils.h"
#include "game/missions/cutscene_camOnly.h"
#include "game/missions/distanceNavBar.h"
#include "game/missions/doghelthbar.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/vehicles/MapMarker.h"

#include <cmath>

namespace game {

void theif_controller::start() {
    engine::Animator* a = gameObject().getComponent<engine::Animator>();
    // The animator may sit on a child rather than on the thief's own object.
    if (!a) {
        a = gameObject().getComponentInChildren<engine::Animator>();
    }
    anim = engine::Ref<engine::Animator>(a);
    navAgent = engine::Ref<engine::NavMeshAgent>(gameObject().getComponent<engine::NavMeshAgent>());

    // The opening shot: a little above and to the side of the thief, looking at its chest.
    const engine::Vector3 at = transform().position();
    engine::GameObject& anchor = engine::GameObject::create("ThiefShot");
    anchor.transform().setPosition(at + engine::Vector3(engine::Random::range(1.5f, 2.5f), 1.5f,
                                                        engine::Random::range(1.5f, 2.5f)));
    anchor.transform().lookAt(at + engine::Vector3(0, 1.2f, 0));
    // Kept for onDestroy: the anchor is not parented to the thief, so it has to be removed
    // separately.
    camAnchor_ = engine::Ref<engine::GameObject>(&anchor);

    if (bridgeUtils* hub = bridgeUtils::instance.get()) {
        if (hub->cutScr) {
            hub->cutScr->setCam(&anchor.transform());
        }
        if (hub->distanceScr) {
            // Each thief that starts overwrites this, so with several the bar first points at the
            // last one to start.
            hub->distanceScr->destination = engine::Ref<engine::Transform>(&transform());
        }
    }
    startSequence("escape", escape());
}

engine::Sequence theif_controller::escape() {
    co_await engine::waitUntil([] { return cutscene_camOnly::gpStart; });
    // Without an animator the thief stands where it is.
    if (!anim || fallen_ || lookatplayer) {
        // The flags are read after the wait because a bite or an encounter during it must not be
        // followed by a run.
        co_return;
    }
    anim->play("run");
    if (navAgent && toGoPos) {
        navAgent->setIsStopped(false);
        // Taking the agent's answer keeps the arrival check in fixedUpdate off when the
        // destination was refused.
        running_ = navAgent->setDestination(toGoPos->position());
        if (!running_) {
            engine::Log::error("theif_controller on \"{}\": no path to its escape point \"{}\"",
                               gameObject().name(), toGoPos->gameObject().name());
        }
    }
}

void theif_controller::onTriggerEnter(engine::Collider& other) {
    // Nothing in this class clears lookatplayer, so after the first contact later entries are
    // ignored.
    if (lookatplayer || other.gameObject().tag() != "Player") {
        return;
    }
    if (doghelthbar* health = doghelthbar::instance.get()) {
        health->usehealth = true;
        health->Start1();
    }
    player = engine::Ref<engine::Transform>(&other.transform());
    // The range only starts the encounter once.
    if (auto* range = gameObject().getComponentInChildren<engine::SphereCollider>()) {
        range->setEnabled(false);
    }
    if (navAgent && navAgent->isOnNavMesh()) {
        navAgent->setIsStopped(true);
    }
    running_ = false;
    lookatplayer = true;
    if (firing) {
        firing->setActive(true);
    }
    if (anim && !fallen_) {
        anim->play("Rifle_Idle");
    }
    engine::Log::info("StartFiring On player");
}

void theif_controller::fixedUpdate() {
    // At its escape point a thief stands ready instead of running on the spot.
    if (running_ && !lookatplayer && navAgent && navAgent->isOnNavMesh() && !navAgent->pathPending() &&
        navAgent->remainingDistance() < ArrivedWithin) {
        // Clearing the flag makes arrival a one-time event, so the idle animation is not started
        // again every step.
        running_ = false;
        if (anim && !fallen_) {
            anim->play("Rifle_Idle");
        }
    }
    // Shooting stops with the level.
    if (!lookatplayer || gameController::GamePlayOver) {
        return;
    }
    // The countdown stands still until the thief is engaged. With the default values the first hit
    // comes about 0.1 s after contact and later ones about 2 s apart.
    waitingdelay -= engine::Time::deltaTime();
    if (player) {
        // Turn about the vertical only: a standing (or fallen) thief is not tipped toward the dog.
        const engine::Vector3 to = player->position() - transform().position();
        // With the player straight above or below there is no horizontal direction to face, so the
        // turn is skipped.
        if (std::abs(to.x) + std::abs(to.z) > 1e-4f) {
            transform().lookAt(transform().position() + engine::Vector3(to.x, 0, to.z));
        }
    }
    if (waitingdelay < 0) {
        if (doghelthbar* health = doghelthbar::instance.get()) {
            health->Hitamount(HitAmount);
        }
        // The timer restarts at dely instead of adding it, so any overshoot below zero is dropped;
        // it restarts even when no health bar exists.
        waitingdelay = dely;
    }
}

void theif_controller::fall() {
    // One thief falls (and counts) once, whichever of its colliders the bite met.
    if (fallen_) {
        return;
    }
    fallen_ = true;
    running_ = false;
    if (navAgent && navAgent->isOnNavMesh()) {
        navAgent->setIsStopped(true);
    }
    if (anim) {
        anim->play("fall");
    }
    engine::Log::error("GameOverHere");
    if (auto* marker = gameObject().getComponentInChildren<engine::MapMarker>(true)) {
        marker->hide();
    }
    gameController* gc = gameController::instance.get();
    // Without a game controller the thief still falls, but nothing is counted and its box collider
    // stays enabled.
    if (!gc || gc->enemyKilled > RuvakLevel::killedEnemies) {
        return;
    }
    if (auto* body = gameObject().getComponent<engine::BoxCollider>()) {
        body->setEnabled(false);
    }
    gc->enemyKilled += 1;
    // With a goal of 3, the first two falls move the distance bar on and the third asks for the
    // pass.
    if (gc->enemyKilled >= RuvakLevel::killedEnemies) {
        gc->LevelPassed(PassDelay);
        return;
    }
    pointAtNextThief();
}

void theif_controller::pointAtNextThief() {
    // With thieves still to catch, the distance bar leaves this one for the nearest still standing.
    bridgeUtils* hub = bridgeUtils::instance.get();
    if (!hub || !hub->distanceScr) {
        return;
    }
    theif_controller* next = nullptr;
    float best = 0;
    for (theif_controller* t : engine::findObjectsOfType<theif_controller>()) {
        if (t == this || t->fallen()) {
            continue;
        }
        const float d = engine::Vector3::distance(t->transform().position(), transform().position());
        // The test on next lets the first candidate in without a starting distance. With thieves
        // 12, 5 and 9 units away, the one at 5 is kept.
        if (!next || d < best) {
            next = t;
            best = d;
        }
    }
    // When no other thief is standing, the bar keeps its present destination.
    if (next) {
        hub->distanceScr->destination = engine::Ref<engine::Transform>(&next->transform());
    }
}

void theif_controller::onDestroy() {
    // A thief destroyed before start has run has no anchor to remove.
    if (camAnchor_) {
        engine::destroy(*camAnchor_);
    }
}

} // namespace game
