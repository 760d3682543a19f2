/*
 * Turns trigger contacts into calls on the vehicle lock, the mission dial and the game controller,
 * and feeds the IK targets once a frame. Drowning takes two steps: the water contact schedules
 * drowned(), which then fails the level. Each singleton is tested before it is used, so a scene
 * without one leaves that call out.
 */
#include "game/modes/playerTriggers.h"

#include "game/core/gameController.h"
#include "game/economy/thisGameVehicleLock.h"
#include "game/missions/moduleAfterEffects.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace game {

void playerTriggers::start() {
    if (!anim) {
        anim = engine::Ref<engine::Animator>(getComponent<engine::Animator>());
    }
}

void playerTriggers::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& go = other.gameObject();
    if (go.layer() == BikeLayer && go.name() == "Collider" && thisGameVehicleLock::instance) {
        engine::Transform* parent = go.transform().parent();
        // The lock check wants the bike's root, two levels up from the collider; a collider nested
        // less deeply gives null and is ignored.
        engine::Transform* bike = parent ? parent->parent() : nullptr;
        if (bike) {
            thisGameVehicleLock::instance->CheckBike(*bike);
        }
    }
    if (go.compareTag("assignC") && moduleAfterEffects::instance) {
        moduleAfterEffects::instance->showDial(3);
    }
    if (go.compareTag("water")) {
        // The string is the name under which describe() registers the method, so the two must be
        // renamed together.
        invoke("drowned", DrownDelay);
    }
}

void playerTriggers::onTriggerExit(engine::Collider&) {
    if (thisGameVehicleLock::instance) {
        thisGameVehicleLock::instance->ExitTrigger();
    }
}

void playerTriggers::drowned() {
    if (gameController::instance) {
        gameController::instance->LevelFailed(failiures::drowned);
    }
}

void playerTriggers::lateUpdate() {
    // Called from the late update because targets set before the animator poses the character
    // would be overwritten by that pose.
    OnAnimatorIK(0);
}

void playerTriggers::OnAnimatorIK(int) {
    // Looked up on first use and tried again each frame until one is found, so a GenericIks added
    // later is still picked up.
    if (!GIK) {
        GIK = engine::Ref<GenericIks>(gameObject().getComponentInChildren<GenericIks>(true));
    }
    if (!GIK || !GIK->doNow || !GIK->animator) {
        return;
    }
    if (GIK->HEAD_IK) {
        GIK->setLookAtPosition(GIK->HEAD_IK->position());
    }
    const std::pair<engine::Ref<engine::Transform>*, GenericIks::Goal> goals[] = {
        {&GIK->leftHandIK, GenericIks::LeftHand},
        {&GIK->rightHandIK, GenericIks::RightHand},
        {&GIK->leftFootIK, GenericIks::LeftFoot},
        {&GIK->rightFootIK, GenericIks::RightFoot}};
    for (const auto& [target, goal] : goals) {
        // An unset target leaves that hand or foot as the animation posed it.
        if (*target) {
            GIK->setIKGoal(goal, (*target)->position(), (*target)->rotation());
        }
    }
}

} // namespace game
