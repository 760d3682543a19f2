/*
 * Fetches the enemy's animator at start and, if random masks are wanted, hangs one on the head
 * bone. Start1 can also be called by name through describe.
 */
#include "game/missions/enemySettingScript.h"

#include "game/missions/mask_placement.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace game {

void enemySettingScript::start() {
    Start1();
}

void enemySettingScript::Start1() {
    _animator = engine::Ref<engine::Animator>(gameObject().getComponent<engine::Animator>());
    if (useRandomMask && _animator) {
        placeMask();
    }
}

void enemySettingScript::placeMask() {
    // The bone is looked up before a mask is requested, so an enemy without a head takes none.
    engine::Transform* head = _animator ? _animator->getBoneTransform(engine::HumanBone::Head) : nullptr;
    if (!head) {
        engine::Log::info("not found");
        return;
    }
    engine::GameObject* mask = mask_placement::getAMask();
    if (!mask) {
        return;
    }
    // The mask drops its world pose here, and the zeroed local pose then seats it exactly on the
    // bone.
    mask->transform().setParent(head, false);
    mask->transform().setLocalPosition({0, 0, 0});
    mask->transform().setLocalRotation(engine::Quaternion::identity());
}

} // namespace game
