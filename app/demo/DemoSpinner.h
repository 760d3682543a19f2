#pragma once
// Turns its object about the y axis; optionally reverses direction on a timer (a delayed call by name).

#include "engine/core/Component.h"

namespace app {

class DemoSpinner final : public engine::Component {
public:
    float degreesPerSecond = 90;
    // Seconds between reversals of direction; 0 keeps the direction.
    float reverseEvery = 0;

    void reverse() { degreesPerSecond = -degreesPerSecond; }

    template <class D>
    static void describe(D& d) {
        d.field("degreesPerSecond", &DemoSpinner::degreesPerSecond);
        d.field("reverseEvery", &DemoSpinner::reverseEvery);
        d.method("reverse", &DemoSpinner::reverse);
    }

protected:
    void start() override;
    void update() override;
};

} // namespace app
