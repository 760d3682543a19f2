#pragma once
// Lays the level's coins, diamonds and magnets from the pool when the scene starts: one pool object
// of the matching kind at each child of `coinSpots`, `diamondSpots` and `magnetSpots`. The coin and
// diamond targets on the HUD counters are the numbers of spots.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class yardPickups final : public engine::Component {
public:
    engine::Ref<engine::Transform> coinSpots;
    engine::Ref<engine::Transform> diamondSpots;
    engine::Ref<engine::Transform> magnetSpots;

    template <class D>
    static void describe(D& d) {
        using C = yardPickups;
        d.field("coinSpots", &C::coinSpots);
        d.field("diamondSpots", &C::diamondSpots);
        d.field("magnetSpots", &C::magnetSpots);
    }

protected:
    void start() override;
};

} // namespace game
