/*
 * Multiplies one shared step onto each tire's local rotation, skipping empty slots; the step is
 * per frame, not scaled by time.
 */
#include "game/modes/wheelGhumao.h"

#include "engine/math/Quaternion.h"

namespace game {

void wheelGhumao::update() {
    const engine::Quaternion turn = engine::Quaternion::euler(speed, 0, 0);
    for (const auto& tire : tires) {
        if (engine::Transform* t = tire.get()) {
            t->setLocalRotation(t->localRotation() * turn);
        }
    }
}

} // namespace game
