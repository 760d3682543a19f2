#pragma once
// A draining fuel gauge refilled by fuel pickups (vehicle modes). Every physics step, unless paused,
// it loses rateToDecrease / 10000 of a full tank and shows the level on fuelBar; the first time it is
// empty the level fails with the continue offer (a rewarded continue fills it again, see
// gameController). A refill fills the tank whether or not draining is paused.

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
        d.method("refill", &fuelHandling::refill);
    }

    // Fuel sound, a vibration, a full tank.
    void refill();

protected:
    void awake() override;
    void fixedUpdate() override;
    void onDestroy() override;
};

} // namespace game
