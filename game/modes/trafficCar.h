#pragma once
// A traffic car that keeps to its route and stops for nothing but a collision: hit by (or hitting) a
// body that is not traffic, it halts for stopSeconds and drives on once nothing solid is within
// clearDistance in front of it.

#include "engine/core/Component.h"
#include "engine/physics/LayerMask.h"

namespace game {

class trafficCar : public engine::Component {
public:
    float stopSeconds = 2.5f;
    float clearDistance = 5;
    engine::LayerMask blockMask{engine::LayerMask::Nothing};
    int collisions = 0;

    template <class D>
    static void describe(D& d) {
        using C = trafficCar;
        d.field("stopSeconds", &C::stopSeconds, engine::atLeast(0).in("s"));
        d.field("clearDistance", &C::clearDistance, engine::atLeast(0).in("m"));
        d.field("blockMask", &C::blockMask);
    }

    bool stopped() const { return stopped_; }

protected:
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    bool stopped_ = false;
    float stoppedFor_ = 0;
};

} // namespace game
