/*
 * Moves its object to a fixed offset from the followed transform in each late update, smoothing
 * only the height.
 */
#include "game/modes/smoothFollowPosition.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace game {

void smoothFollowPosition::lateUpdate() {
    engine::Transform* t = target.get();
    if (!t) {
        return;
    }
    const engine::Vector3 at = t->position();
    const float wanted = at.y + height;
    // With heightDamping 2 and a 0.02 s frame, 4% of the remaining height gap closes.
    const float y = engine::Mathf::lerp(transform().position().y, wanted, heightDamping * engine::Time::deltaTime());
    engine::Vector3 p = at - engine::Vector3{0, 0, distance};
    p.y = y;
    transform().setPosition(p);
}

} // namespace game
