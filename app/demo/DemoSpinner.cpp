/*
 * Spins its object at a rate independent of frame time; the timed reversal just flips that rate's
 * sign.
 */
#include "app/demo/DemoSpinner.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace app {

void DemoSpinner::start() {
    if (reverseEvery > 0) {
        invokeRepeating("reverse", reverseEvery, reverseEvery);
    }
}

void DemoSpinner::update() {
    transform().rotate(engine::Vector3(0, degreesPerSecond * engine::Time::deltaTime(), 0));
}

} // namespace app
