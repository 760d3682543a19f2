/*
 * Takes `cam` from its own object on awake if none is set, then applies the clamped `perspective`
 * in late update.
 */
#include "game/modes/cameraSpeedEffect.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

namespace game {

void cameraSpeedEffect::awake() {
    if (!cam) {
        cam = getComponent<engine::Camera>();
    }
}

void cameraSpeedEffect::lateUpdate() {
    if (engine::Camera* c = cam.get()) {
        c->setFieldOfView(engine::Mathf::clamp(perspective, minPers, maxPers));
    }
}

} // namespace game
