#include "game/modes/cameraRigBlend.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace game {

void cameraRigBlend::lateUpdate() {
    engine::Transform* active = nullptr;
    for (const auto& rig : rigs) {
        if (rig && rig->gameObject().activeInHierarchy()) {
            active = rig.get();
            break;
        }
    }
    if (!active) {
        return;
    }
    if (active != current_.get()) {
        // The first rig is taken at once; later changes glide from the camera's pose now.
        const bool first = !current_;
        current_ = active;
        fromPosition_ = transform().position();
        fromRotation_ = transform().rotation();
        elapsed_ = first ? blendSeconds : 0;
    }
    // Unscaled: a glide still ends while a cutscene or the objective panel slows the world.
    elapsed_ += engine::Time::unscaledDeltaTime();
    const float t = blend();
    const float eased = t * t * (3 - 2 * t);
    transform().setPosition(engine::Vector3::lerp(fromPosition_, active->position(), eased));
    transform().setRotation(engine::Quaternion::slerp(fromRotation_, active->rotation(), eased));
}

} // namespace game
