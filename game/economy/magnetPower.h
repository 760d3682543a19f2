#pragma once
// The magnet power-up: for totalPowerTime seconds after a magnet pickup, every pickup within size_y of
// this object (on the layers of lMask) flies to playerTarget. After the power ends the last captured set
// keeps flying until one of its members is collected.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"

#include <vector>

namespace game {

class magnetPower : public engine::Component {
public:
    inline static engine::Ref<magnetPower> instance;

    engine::Ref<engine::Component> playerTarget;
    float time = 0;
    float totalPowerTime = 5;
    bool usePowerBool = false;
    engine::LayerMask lMask;
    engine::LayerMask uselMask;
    engine::LayerMask lMaskNothing{engine::LayerMask::Nothing};
    // World units per second.
    float speedCoinsMove = 0.1f;
    std::vector<engine::Ref<engine::Collider>> cols;
    engine::Color color{1, 0, 0, 1};
    float size_y = 1;

    template <class D>
    static void describe(D& d) {
        using C = magnetPower;
        d.field("playerTarget", &C::playerTarget);
        d.field("time", &C::time);
        d.field("totalPowerTime", &C::totalPowerTime);
        d.field("usePowerBool", &C::usePowerBool);
        d.field("lMask", &C::lMask);
        d.field("uselMask", &C::uselMask);
        d.field("lMaskNothing", &C::lMaskNothing);
        d.field("speedCoinsMove", &C::speedCoinsMove);
        d.field("color", &C::color);
        d.field("size_y", &C::size_y);
        d.method("usePowerFunction", &C::usePowerFunction);
    }

    // Switches the power on for its full duration, as a magnet pickup does.
    void usePowerFunction();

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;
};

} // namespace game
