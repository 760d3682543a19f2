/*
 * Eases the camera along a ray cast backward from the parent that start caches. lateUpdate does
 * nothing when there is no parent.
 */
#include "game/modes/wallDetcZ.h"

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace game {

void wallDetcZ::start() {
    target = transform().parent();
}

void wallDetcZ::lateUpdate() {
    engine::Transform* pivotT = target.get();
    if (!pivotT) {
        return;
    }
    const engine::Vector3 direction = transform().rotation() * (-engine::Vector3::forward());
    const engine::Vector3 from = pivotT->position();
    float d = distance;
    if (lineOfSightMask.value != engine::LayerMask::Nothing) {
        if (auto hit = engine::Physics::raycast(from, direction, distance, lineOfSightMask,
                                                engine::QueryTriggerInteraction::Ignore)) {
            d = hit->distance;
        }
    }
    const engine::Vector3 wanted = from + direction * d;
    // Covers a share of the remaining gap: at smooth 10 and 0.02 s that is a fifth per frame, so
    // it slows as it nears.
    transform().setPosition(engine::Vector3::lerp(transform().position(), wanted, smooth * engine::Time::deltaTime()));
}

} // namespace game
