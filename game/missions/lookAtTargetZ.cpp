/*
 * Turns the object toward its target in fixed steps, either directly or by easing toward the
 * rotation of a helper child that start creates for t1 alone.
 */
#include "game/missions/lookAtTargetZ.h"

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"

namespace game {

void lookAtTargetZ::start() {
    if (type != t::t1) {
        return;
    }
    engine::GameObject& pivot = engine::GameObject::create("lookPivot");
    // The pivot sits at the object's own origin, so aiming it gives the rotation the object itself
    // would need.
    pivot.transform().setParent(&transform(), false);
    pivot.transform().setLocalPosition(engine::Vector3::zero());
    xcv = engine::Ref<engine::Transform>(&pivot.transform());
}

void lookAtTargetZ::fixedUpdate() {
    if (!target) {
        return;
    }
    switch (type) {
    case t::def:
        transform().lookAt(*target);
        break;
    case t::t1:
        if (xcv) {
            xcv->lookAt(*target);
            // With speed 10 the blend is 0.1: a tenth of the remaining turn is made per step, so
            // the turn slows as it nears the target.
            transform().setRotation(
                engine::Quaternion::lerp(transform().rotation(), xcv->rotation(), speed * 0.01f));
        }
        break;
    case t::t2:
        break;
    }
}

} // namespace game
