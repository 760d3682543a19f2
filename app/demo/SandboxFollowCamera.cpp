#include "app/demo/SandboxFollowCamera.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace app {

engine::Vector3 SandboxFollowCamera::wanted() const {
    // Keeps its own bearing from the target rather than the target's heading: the walk is relative to
    // the camera, so following the heading would feed back (walking toward the camera turns the
    // character, which swings the camera round, which turns the walk: a spin).
    const engine::Transform& t = *target.get();
    engine::Vector3 back = transform().position() - t.position();
    back.y = 0;
    if (back.magnitude() < 1e-3f) {
        back = -t.forward();
        back.y = 0;
    }
    back = back.magnitude() > 1e-4f ? back.normalized() : engine::Vector3::back();
    return t.position() + back * distance + engine::Vector3(0, height, 0);
}

void SandboxFollowCamera::start() {
    // Starts behind the target's heading, so the first frames already show it from behind.
    if (target) {
        transform().setPosition(target->position());
        transform().setPosition(wanted());
        transform().lookAt(target->position() + engine::Vector3(0, lookHeight, 0));
    }
}

void SandboxFollowCamera::lateUpdate() {
    if (!target) {
        return;
    }
    const float k = 1 - std::exp(-std::max(smoothing, 0.0f) * engine::Time::deltaTime());
    transform().setPosition(engine::Vector3::lerp(transform().position(), wanted(), k));
    transform().lookAt(target->position() + engine::Vector3(0, lookHeight, 0));
}

} // namespace app
