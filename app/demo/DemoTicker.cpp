/*
 * Enabling the component starts a coroutine that counts intervals and logs some of them, adding
 * the watched object's yaw when there is one.
 */
#include "app/demo/DemoTicker.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace app {

void DemoTicker::onEnable() {
    // A sequence still running is kept, since a second one would count every interval twice.
    if (engine::Engine::current().scheduler().running(ticking_)) {
        return;
    }
    if (interval > 0) {
        ticking_ = startSequence(tick());
    } else {
        engine::Log::warning("demoTicker on \"{}\": interval {} is not positive; not ticking",
                             gameObject().path(), interval);
    }
}

engine::Sequence DemoTicker::tick() {
    while (true) {
        co_await engine::wait(interval);
        ++ticks_;
        constexpr double logEvery = 60;
        // The first tick is logged regardless; with an interval of 25, ticks 1 and 4 log, as 75
        // seconds have then passed.
        if (ticks_ > 1 && engine::Time::time() - lastLogged_ < logEvery) {
            continue;
        }
        lastLogged_ = engine::Time::time();
        if (const engine::Transform* t = watched.get()) {
            engine::Log::info("demo: tick {}, time {:.2f}, \"{}\" at y {:.1f}", ticks_, engine::Time::time(),
                              t->gameObject().path(), t->localEulerAngles().y);
        } else {
            engine::Log::info("demo: tick {}, time {:.2f}", ticks_, engine::Time::time());
        }
    }
}

} // namespace app
