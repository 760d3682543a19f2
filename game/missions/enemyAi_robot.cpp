/*
 * Runs a melee enemy as a per-frame choice between idling, chasing and striking. The scan
 * refreshes target, the distance to it picks the branch, and canPlay_ea holds back a new strike
 * until the current animation is nearly done. A strike and its damage are separate steps, joined
 * by a delayed call to atck.
 */
#include "game/missions/enemyAi_robot.h"

#include "game/missions/MissionNav.h"
#include "game/missions/healthScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <cmath>

namespace game {

void enemyAi_robot::start() {
    engine::Animator* a = gameObject().getComponent<engine::Animator>();
    if (!a) {
        a = gameObject().getComponentInChildren<engine::Animator>();
    }
    anim = engine::Ref<engine::Animator>(a);
    navAgent = engine::Ref<engine::NavMeshAgent>(gameObject().getComponent<engine::NavMeshAgent>());
}

void enemyAi_robot::playAnim(const std::string& name) {
    // Update asks for the same state frame after frame; without this test the animation would
    // restart each time and never get past its first pose.
    if (anim && !anim->getCurrentAnimatorStateInfo(0).isName(name)) {
        anim->play(name, 0);
    }
}

void enemyAi_robot::playAnimAfterEnding2(const std::string& name) {
    if (anim) {
        anim->play(name, 0, 0.0f);
    }
    canPlay_ea = false;
    strikes_ += 1;
    invoke("atck", StrikeDelay);
}

void enemyAi_robot::atck() {
    // The enemy may have died or lost its target during the delay, and then the strike does no
    // harm.
    if (isDead || !target) {
        return;
    }
    healthScript* h = target->gameObject().getComponent<healthScript>();
    // The scan yields a collider's transform, which may be a limb below the object that holds the
    // health.
    if (!h) {
        h = target->gameObject().getComponentInParent<healthScript>();
    }
    if (h && h->protagonist) {
        h->damage(1);
    }
}

void enemyAi_robot::dead() {
    // Disabling ends the per-frame logic, while isDead also stops a strike already waiting in
    // invoke.
    isDead = true;
    setEnabled(false);
    // A fallen enemy does not slide on toward its last destination.
    if (placedOnMesh(navAgent.get())) {
        navAgent->setIsStopped(true);
    }
    if (anim) {
        anim->play("dead", 0);
    }
}

void enemyAi_robot::update() {
    flg += 1;
    // With ScanEvery 3 the scan runs when flg is 3, 6, 9; between scans the last target is kept.
    // The first collider found is taken, not the nearest.
    if (flg % ScanEvery == 0) {
        cols = engine::Physics::overlapSphere(transform().position(), radiusSphere, layerForTarget);
        target = engine::Ref<engine::Transform>(cols.empty() ? nullptr : &cols.front()->transform());
    }
    const bool onMesh = placedOnMesh(navAgent.get());
    if (!target) {
        if (onMesh) {
            navAgent->setIsStopped(true);
        }
        playAnim("idle");
        return;
    }
    const engine::Vector3 to = target->position() - transform().position();
    if (to.magnitude() >= offsetDistNear) {
        if (onMesh) {
            navAgent->setIsStopped(false);
            navAgent->setDestination(target->position());
        }
        playAnim("run");
        return;
    }
    if (onMesh) {
        navAgent->setIsStopped(true);
    }
    // Directly above or below the target there is no heading to look along. Height is dropped so
    // the enemy stays upright.
    if (std::abs(to.x) + std::abs(to.z) > 1e-4f) {
        transform().lookAt(transform().position() + engine::Vector3(to.x, 0, to.z));
    }
    if (!canPlay_ea) {
        if (!anim || anim->getCurrentAnimatorStateInfo(0).normalizedTime() <= StrikeReady) {
            return;
        }
        canPlay_ea = true;
    }
    // The upper bound is exclusive, so the names run from attack1 to attack3.
    playAnimAfterEnding2("attack" + std::to_string(engine::Random::range(1, 4)));
}

} // namespace game
