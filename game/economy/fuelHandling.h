#pragma once
// A draining fuel gauge refilled by fuel pickups (vehicle modes). Declared with the fields the level
// controller sets on a rewarded continue; the draining and the out-of-fuel path come with the vehicle
// modes.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace game {

class fuelHandling : public engine::Component {
public:
    inline static engine::Ref<fuelHandling> instance;

    // 0..1, 1 = full.
    float currentfuel = 1;
    float rateToDecrease = 1;
    engine::Ref<engine::Image> fuelBar;
    // Out of fuel already reported.
    bool once = false;
    // Draining stopped.
    bool pause = false;

    template <class D>
    static void describe(D& d) {
        d.field("currentfuel", &fuelHandling::currentfuel);
        d.field("rateToDecrease", &fuelHandling::rateToDecrease);
        d.field("fuelBar", &fuelHandling::fuelBar);
        d.field("once", &fuelHandling::once);
        d.field("pause", &fuelHandling::pause);
    }

protected:
    void awake() override;
    void onDestroy() override;
};

} // namespace game
