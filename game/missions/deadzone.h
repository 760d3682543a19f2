#pragma once
// The recycling volume behind the tank mode's traffic: what enters it is handed back to the traffic
// to be placed ahead again (by a distance factor per kind), or put away.
//
// The traffic owner hooks itself in through `recycle` (its re_use_vehicleB); without it nothing is
// recycled and the volume only puts away the "decayA" debris.

#include "engine/core/Component.h"
#include "engine/core/FieldLimits.h"
#include "engine/core/Transform.h"

#include <functional>

namespace engine {
class Collider;
} // namespace engine

namespace game {

class deadzone : public engine::Component {
public:
    // Factors handed to the traffic per kind of what entered.
    static constexpr float MarkedA = 2.3f;
    static constexpr float MarkedB = 2.6f;
    static constexpr float Plain = 6.7f;
    static constexpr float Item = 4;

    inline static std::function<void(engine::Transform&, float)> recycle;

    int traffic_layer = 13;

    template <class D>
    static void describe(D& d) {
        d.field("traffic_layer", &deadzone::traffic_layer, engine::between(0, 31));
    }

protected:
    void onTriggerEnter(engine::Collider& other) override;
};

} // namespace game
