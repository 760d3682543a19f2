/*
 * Stacks the children on the last one, then offsets them one by one from there.
 */
#include "game/util/placementEScript.h"

#include "engine/core/Transform.h"

namespace game {

void placementEScript::BuildObject() {
    engine::Transform& t = transform();
    const int count = t.childCount();
    if (count == 0) {
        return;
    }
    const engine::Vector3 last = t.child(count - 1)->localPosition();
    for (int i = 0; i < count - 1; ++i) {
        t.child(i)->setLocalPosition(last);
    }
    // With three children and a difference of 2, child 2 stays, child 1 moves 2 and child 0 moves
    // 4.
    for (int k = 0; k < count; ++k) {
        engine::Transform& child = *t.child(count - 1 - k);
        child.setLocalPosition(child.localPosition() + engine::Vector3::forward() * difference * static_cast<float>(k));
    }
}

} // namespace game
