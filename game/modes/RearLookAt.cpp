/*
 * Turns the object away from its target on each update, comparing local positions, so both are
 * measured in their own parent's space.
 */
#include "game/modes/RearLookAt.h"

#include "engine/math/Quaternion.h"

namespace game {

void RearLookAt::update() {
    engine::Transform* t = target.get();
    if (!t) {
        return;
    }
    const engine::Vector3 along = transform().localPosition() - t->localPosition() + position;
    // Closer than 1e-6 units there is no usable direction, so the last rotation stays.
    if (along.sqrMagnitude() < 1e-12f) {
        return;
    }
    transform().setLocalRotation(engine::Quaternion::lookRotation(along));
}

} // namespace game
