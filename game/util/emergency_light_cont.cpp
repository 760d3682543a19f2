/*
 * One coroutine, started once, switches which child object is active. It reads the child count
 * again as it goes, so children can change during a wait.
 */
#include "game/util/emergency_light_cont.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void emergency_light_cont::start() {
    startSequence(cycle());
}

engine::Sequence emergency_light_cont::cycle() {
    co_await engine::wait(0.001f * engine::Time::timeScale());
    for (;;) {
        const int count = transform().childCount();
        if (count == 0) {
            // Without this wait an empty parent would keep the loop spinning inside a single
            // frame.
            co_await engine::nextFrame();
            continue;
        }
        for (int x = 0; x < count && x < transform().childCount(); ++x) {
            for (int i = 0; i < transform().childCount(); ++i) {
                transform().child(i)->gameObject().setActive(i == x);
            }
            co_await engine::wait(value * engine::Time::timeScale());
        }
    }
}

} // namespace game
