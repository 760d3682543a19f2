/*
 * Looks up the player and the head bone once at start, then turns toward the head, or toward the
 * player without one, on each update.
 */
#include "game/modes/transform_l.h"

#include "game/core/gameController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

namespace game {

// Without a current player, both targets keep the values they already had.
void transform_l::start() {
    gameController* gc = gameController::instance.get();
    engine::GameObject* player = gc ? gc->currentPlayer.get() : nullptr;
    if (!player) {
        return;
    }
    target_ = &player->transform();
    engine::Animator* animator = player->getComponentInChildren<engine::Animator>();
    if (engine::Transform* bone = animator ? animator->getBoneTransform(engine::HumanBone::Head) : nullptr) {
        head = bone;
    }
}

// This object looks at the player's head; without a head bone, at the player.
void transform_l::update() {
    if (engine::Transform* h = head.get()) {
        // Closer than 0.0001 (squared, 1e-8) there is no usable direction to look along, so the
        // rotation is kept.
        if ((h->position() - transform().position()).sqrMagnitude() > 1e-8f) {
            transform().lookAt(*h);
        }
    } else if (engine::Transform* t = target_.get()) {
        transform().lookAt(*t);
    }
}

} // namespace game
